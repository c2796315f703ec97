/*
 * Builds the till from customer, entry, cart and totals sections that share one
 * SalesInvoiceScreenState. Input goes from buttons and shortcuts to the state or the TillSaver;
 * signals bring the results back, with changed bringing all sections up to date and others showing
 * notices or moving the focus. focusTarget() alone maps a TillField to its widget, for the
 * signals, the function keys and the first show.
 */
#include "sales/ui/SalesInvoiceScreen.h"

#include "core/Registry.h"
#include "parties/CustomerController.h"
#include "parties/ui/TillPartySection.h"
#include "products/ProductsController.h"
#include "sales/SalesInvoiceScreenState.h"
#include "sales/ui/DiscountModeDialog.h"
#include "sales/ui/SaleInvWidget.h"
#include "sales/ui/TillCart.h"
#include "sales/ui/TillCustomerSection.h"
#include "sales/ui/TillEntryRow.h"
#include "widgets/TillFields.h"
#include "sales/ui/TillSaver.h"
#include "sales/ui/TillTotals.h"
#include "widgets/FieldFocus.h"
#include "widgets/Icons.h"
#include "widgets/Navigation.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Moves the content into a new card, which owns it from then on; the caller still has to put the
// returned card into a layout. Changing the parent hides a widget already on screen, so this suits
// content not yet shown.
QWidget* inCard(QWidget* content, QWidget* parent)
{
    QWidget* card = TillFields::card(parent);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    content->setParent(card);
    column->addWidget(content);
    return card;
}

void showNotice(QWidget* context, const TillNotice& n)
{
    // There is no default case: a tone added later shows nothing until it gets a case here.
    switch (n.tone) {
    case TillNotice::Tone::Success:
        NotificationWidget::show(context, Theme::success, NotificationWidget::Icon::Success, n.text, n.durationMs);
        break;
    case TillNotice::Tone::Error:
        NotificationWidget::show(context, Theme::failure, NotificationWidget::Icon::Error, n.text, n.durationMs);
        break;
    case TillNotice::Tone::Warning:
        NotificationWidget::show(context, Theme::warning, NotificationWidget::Icon::Warning, n.text, n.durationMs);
        break;
    }
}

} // namespace

SalesInvoiceScreen::SalesInvoiceScreen(QWidget* parent)
    : QWidget(parent)
    , m_state(new SalesInvoiceScreenState(this))
    , m_saver(new TillSaver(m_state, this))
{
    setObjectName(QStringLiteral("salesInvoiceScreen"));
    // Lets the screen itself take the focus, for instance on a click beside the fields. The
    // shortcuts need this, as they work only while the focus is on the screen or inside it.
    setFocusPolicy(Qt::StrongFocus);
    // A subclass of QWidget does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    TillFields::styleInWindow(this, QStringLiteral("QWidget#salesInvoiceScreen { background: #F5F7FA; } ") + TillFields::sheet());
    m_customer = TillCustomerSection::make(m_state, this);
    m_entry = new TillEntryRow(m_state, this);
    m_cart = new TillCart(m_state, this);
    m_totals = new TillTotals(m_state, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(16);
    column->addWidget(titleBar());
    column->addWidget(inCard(m_customer, this));
    column->addWidget(inCard(m_entry, this));
    // The cart alone has a stretch factor, so it takes the height left over by the other sections.
    column->addWidget(inCard(m_cart, this), 1);
    column->addWidget(inCard(m_totals, this));

    connect(m_state, &SalesInvoiceScreenState::changed, this, &SalesInvoiceScreen::sync);
    connect(m_state, &SalesInvoiceScreenState::notice, this, [this](const TillNotice& n) { showNotice(this, n); });
    connect(m_state, &SalesInvoiceScreenState::focusRequested, this, [this](TillField f) {
        // In a cash sale CustomerSearch leads to the product field, which is why the test before
        // selectAll() compares the widget as well as the field.
        QWidget* w = focusTarget(f);
        if (!w)
            return;
        w->setFocus(Qt::OtherFocusReason);
        // Typing a customer replaces "Cash Customer" instead of adding to it.
        if (f == TillField::CustomerSearch && w == m_customer->field())
            m_customer->field()->selectAll();
    });
    connect(m_state, &SalesInvoiceScreenState::refusedAt, this,
            [this](TillField f) { FieldFocus::focusWhole(focusTarget(f)); });
    // The save bar and the saver are joined only here: a request goes to the saver, its busy state
    // goes back to the bar, and a finished print may close the page.
    connect(m_totals->saveBar(), &SaleInvWidget::saveRequested, m_saver, &TillSaver::save);
    connect(m_saver, &TillSaver::busyChanged, m_totals->saveBar(), &SaleInvWidget::setBusy);
    connect(m_saver, &TillSaver::printed, this, &SalesInvoiceScreen::leaveAfterPrint);
    bindKeys();
    // Has to come after titleBar(), which makes m_marginButton, and after all sections exist,
    // since sync() uses each of them without a check.
    sync();
}

QWidget* SalesInvoiceScreen::titleBar()
{
    auto* bar = new QWidget(this);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background: white; border-radius: 8px;"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    auto* title = new QLabel(QStringLiteral("Sales Invoice"), bar);
    title->setObjectName(QStringLiteral("tillTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: black; font-size: 20px; font-weight: 600;"));
    auto* settings = new QToolButton(bar);
    settings->setObjectName(QStringLiteral("discountSettingsButton"));
    settings->setIcon(Icons::icon(Icons::Kind::Settings, Theme::darkText, 22));
    settings->setToolTip(QStringLiteral("Discount Settings (Ctrl+G)"));
    settings->setAutoRaise(true);
    // Gets no icon here: sync() picks it from the state.
    m_marginButton = new QToolButton(bar);
    m_marginButton->setObjectName(QStringLiteral("marginButton"));
    m_marginButton->setToolTip(QStringLiteral("Toggle Margin Display (Ctrl+M)"));
    m_marginButton->setAutoRaise(true);
    connect(settings, &QToolButton::clicked, this, &SalesInvoiceScreen::_showDiscountSettingsDialog);
    connect(m_marginButton, &QToolButton::clicked, m_state, &SalesInvoiceScreenState::toggleMargin);
    // Offsets the two buttons at the other end, so the centred title is not pushed to the left.
    row->addSpacing(88);
    row->addWidget(title, 1);
    row->addWidget(settings);
    row->addWidget(m_marginButton);
    return bar;
}

void SalesInvoiceScreen::bindKeys()
{
    auto bind = [this](const QKeySequence& keys, std::function<void()> run) {
        auto* shortcut = new QShortcut(keys, this);
        // Limits the keys to this screen and its children, so the same keys stay free for other
        // parts of the window.
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, std::move(run));
    };
    bind(QKeySequence(QStringLiteral("Ctrl+P")), [this] { saveShortcut(true); });
    bind(QKeySequence(QStringLiteral("Ctrl+S")), [this] { saveShortcut(false); });
    bind(QKeySequence(QStringLiteral("Ctrl+W")), [this] { m_state->toggleAmountMode(); });
    bind(QKeySequence(QStringLiteral("Ctrl+D")), [this] { m_state->toggleDiscountMode(); });
    bind(QKeySequence(QStringLiteral("Ctrl+G")), [this] { _showDiscountSettingsDialog(); });
    bind(QKeySequence(QStringLiteral("Ctrl+M")), [this] { m_state->toggleMargin(); });
    const std::pair<Qt::Key, TillField> fields[] = {{Qt::Key_F2, TillField::Product}, {Qt::Key_F3, TillField::Price},
                                                    {Qt::Key_F4, TillField::Quantity}, {Qt::Key_F5, TillField::Discount},
                                                    {Qt::Key_F6, TillField::Paid}};
    // Each handler keeps its own copy of the field, because the table is gone by the time a key is
    // pressed. The widget is looked up at the key press, not now.
    for (const auto& [key, field] : fields)
        bind(QKeySequence(key), [this, field = field] {
            if (QWidget* w = focusTarget(field))
                w->setFocus(Qt::ShortcutFocusReason);
        });
}

// Saves if the cart has items or the focus is in the save bar. With an empty cart, Ctrl+S in the
// product field does nothing, while in the bar it still reaches the saver.
void SalesInvoiceScreen::saveShortcut(bool print)
{
    SaleInvWidget* bar = m_totals->saveBar();
    const QWidget* focus = QApplication::focusWidget();
    // isAncestorOf() is false for the widget itself, so the bar is compared separately.
    const bool inBar = focus && (focus == bar || bar->isAncestorOf(focus));
    if (inBar || !m_state->cartItems().isEmpty())
        m_saver->save(print);
}

QWidget* SalesInvoiceScreen::focusTarget(TillField field) const
{
    switch (field) {
    case TillField::CustomerSearch:
        // The customer field is a target only in a credit sale; a cash sale goes straight to the
        // product. The cast gives both branches one type.
        return m_state->isCredit() ? static_cast<QWidget*>(m_customer->field()) : m_entry->productField();
    case TillField::Product:
        return m_entry->productField();
    case TillField::Price:
        return m_entry->priceField();
    case TillField::Quantity:
        return m_entry->quantityField();
    case TillField::Discount:
        return m_entry->discountField();
    case TillField::AddButton:
        return m_entry->addButton();
    case TillField::Paid:
        return m_totals->paidField();
    case TillField::GrandDiscount:
        return m_totals->grandDiscountField();
    }
    return nullptr;
}

void SalesInvoiceScreen::_showDiscountSettingsDialog()
{
    // open() returns at once, so the choices come back through the callbacks, and the dialog
    // deletes itself when closed. As a child of this screen it cannot outlive the this pointer the
    // callbacks hold.
    auto* dialog = new DiscountModeDialog(
        m_state->discountMode(), m_state->discountScope(), [this](DiscountMode m) { m_state->setDiscountMode(m); },
        [this](DiscountScope s) { m_state->setDiscountScope(s); }, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

// Runs on every changed signal and copies the state into all sections, whichever part of it
// changed.
void SalesInvoiceScreen::sync()
{
    m_customer->sync();
    m_entry->sync();
    m_cart->sync();
    m_totals->sync();
    m_marginButton->setIcon(
        Icons::icon(m_state->showMargin() ? Icons::Kind::Eye : Icons::Kind::EyeOff, Theme::darkText, 22));
}

void SalesInvoiceScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events come again whenever the screen reappears; the lists and the first focus are
    // handled only the first time.
    if (m_started)
        return;
    m_started = true;
    // The lists the till searches are brought up to date; it works with
    // whatever is loaded meanwhile.
    Registry::find<ProductsController>()->syncWithServer();
    Registry::find<CustomerController>()->syncCustomers();
    // Waits until the show event is over, so the field is visible when it takes the focus. Naming
    // this as the context drops the call if the screen is destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (QWidget* w = focusTarget(TillField::CustomerSearch))
            w->setFocus(Qt::OtherFocusReason);
    });
}

void SalesInvoiceScreen::leaveAfterPrint()
{
    // A till opened as a page of its own closes; the one inside the dashboard stays.
    QWidget* page = Navigation::currentPage();
    // Pops only when the current page contains this screen and another page lies beneath it. If a
    // different page has come on top by the time printing ends, that page is left alone.
    if (page && page != this && page->isAncestorOf(this) && Navigation::depth() > 1)
        Navigation::pop();
}
