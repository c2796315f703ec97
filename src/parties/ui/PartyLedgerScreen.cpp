/*
 * Shows one party's ledger: a balance with four totals, a date filter, and a history list whose
 * rows open a details dialog. The constructor builds the widgets, subscribes to the ledger source
 * and then starts the load; the source's change notice leads to redraw(), which fills the page
 * from the source. Totals arrive later through a callback, and the rows through the model's
 * refreshed signal, so showTotals() and showRows() can run apart from redraw(). Dates are kept in
 * the source and not in the widgets. The customer and supplier pages differ only in the source,
 * the extra header widget and the menu they pass to the shared constructor.
 */
#include "parties/ui/PartyLedgerScreen.h"

#include "banking/ui/BankDisplay.h"
#include "core/Money.h"
#include "core/ShopCurrency.h"
#include "core/TextRuns.h"
#include "parties/ui/LedgerHistory.h"
#include "parties/ui/PartyLedgerReport.h"
#include "parties/ui/SupplierSyncWidgets.h"
#include "widgets/EmptyState.h"
#include "widgets/Navigation.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Spinner.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"
#include "widgets/UiKit.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Month first: 5 March 2024 reads 03-05-2024. The capital MM matters, since lower-case mm means
// minutes in Qt.
const QString kDay = QStringLiteral("MM-dd-yyyy");
// The colours carry meaning across tiles and dialog: blue for opening balance and sales or
// purchases, green for payments and balances of zero or more, orange for returns, red for negative
// balances, deletion and errors.
const QColor kBlue(0x19, 0x76, 0xD2);
const QColor kGreen(0x38, 0x8E, 0x3C);
const QColor kOrange(0xF5, 0x7C, 0x00);
const QColor kRed(0xD3, 0x2F, 0x2F);

// The frame comes with a QVBoxLayout already holding the title. buildSummary() and buildFilter()
// cast layout() to that type without a check, so another layout class here would break both.
QFrame* card(const QString& title, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QStringLiteral("ledgerCard"));
    // The selector goes by object name so that the border stays on the card. A plain QFrame rule
    // would also match the labels inside, as QLabel is a QFrame.
    f->setStyleSheet(QStringLiteral("#ledgerCard { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"));
    auto* v = new QVBoxLayout(f);
    auto* t = new QLabel(title, f);
    t->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    v->addWidget(t);
    return f;
}

// White with a thin border, over the application's filled buttons.
QString outlined(const QString& extra = QString())
{
    // The extra declarations come last in the normal rule, so they win over the ones before: the
    // date buttons pass "padding: 10px;" and get 10px instead of 8px. The hover rule does not
    // receive them.
    return QStringLiteral("QPushButton { background: white; color: #424242; padding: 8px; border: 1px solid #BDBDBD; "
                          "border-radius: 8px; %1 } QPushButton:hover { background: #F5F5F5; }")
        .arg(extra);
}

// The currency is asked for on each call, so a figure takes the shop's setting as it is when the
// text is made.
QString money(double amount)
{
    return Money::fromDouble(amount).withCurrency(shopCurrency());
}

} // namespace

// The body must go through m_source: the source parameter is empty once it has been moved into the
// member.
PartyLedgerScreen::PartyLedgerScreen(std::unique_ptr<LedgerSource> source, const QString& name, QWidget* extraHeader,
                                     bool withMenu, QWidget* parent)
    : QWidget(parent)
    , m_source(std::move(source))
    , m_name(name)
{
    setObjectName(QStringLiteral("partyLedgerScreen"));
    ReloadNotice::follow(this, m_source->controller());
    setStyleSheet(QStringLiteral("#partyLedgerScreen { background: #F5F5F5; }"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the grey set above would not show.
    setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(buildHeader(extraHeader, withMenu));
    auto* row = new QHBoxLayout;
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setFixedWidth(400);
    panelScroll->setWidgetResizable(true);
    panelScroll->setStyleSheet(QStringLiteral("QScrollArea { border: none; border-right: 1px solid #E0E0E0; }"));
    auto* panel = new QWidget(panelScroll);
    auto* pv = new QVBoxLayout(panel);
    // This fills m_tiles and buildFilter() sets the two date buttons. Both are used by redraw(),
    // so they have to exist before the source can report a change.
    pv->addWidget(buildSummary());
    pv->addWidget(buildFilter());
    pv->addStretch(1);
    panelScroll->setWidget(panel);
    row->addWidget(panelScroll);

    // The order in which pages are added here is their index: 0 empty, 1 loading, 2 list.
    // redraw(), showRows() and bodyShown() use these numbers directly, so a new page belongs at
    // the end or all three must change.
    m_body = new QStackedWidget(this);
    m_empty = new EmptyState(Icons::Kind::Receipt, QStringLiteral("No transactions found"), QString(), m_body);
    m_body->addWidget(m_empty);

    auto* loading = new QWidget(m_body);
    auto* lv = new QVBoxLayout(loading);
    lv->addWidget(new Spinner(Theme::accent, 32, loading), 0, Qt::AlignCenter);
    m_body->addWidget(loading);

    auto* list = new QWidget(m_body);
    auto* listLayout = new QVBoxLayout(list);
    auto* head = new QHBoxLayout;
    auto* headTitle = new QLabel(QStringLiteral("Transaction History"), list);
    headTitle->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    head->addWidget(headTitle);
    head->addStretch();
    m_count = new QLabel(list);
    head->addWidget(m_count);
    listLayout->addLayout(head);
    // The model starts with the source's query; later changes of filter reach it through show() in
    // redraw(), so the same model serves the page for its whole life.
    m_model = new LedgerHistoryModel(m_source->listQuery(), m_source->isCustomer(), m_source->book(),
                                     m_source->returnsBook(), this);
    // Rows may arrive after redraw() has returned. This signal then picks the list or the empty
    // state again from the new row count.
    connect(m_model, &ListWindowModel::refreshed, this, &PartyLedgerScreen::showRows);
    m_view = new QListView(list);
    m_view->setModel(m_model);
    auto* delegate = new LedgerHistoryDelegate(m_model, m_source->isCustomer(), m_view);
    m_view->setItemDelegate(delegate);
    // A row is as high as its invoice's lines: the heights are taken a batch
    // of rows at a time, so a long ledger never holds the window.
    m_view->setUniformItemSizes(false);
    m_view->setLayoutMode(QListView::Batched);
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, the view gets mouse moves only while a button is held, and the delegate
    // could not follow the pointer over a row.
    m_view->setMouseTracking(true);
    m_view->setStyleSheet(QStringLiteral("QListView { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"));
    // Resending is done at once, while the details dialog waits for the event loop, so that the
    // delegate's own event handling has returned before a dialog opens. The key is read now,
    // because the row number may stand for another entry by then.
    connect(delegate, &LedgerHistoryDelegate::triggered, this, [this](int row, int action) {
        if (action == LedgerHistoryDelegate::Resend)
            resend(row);
        else // the row tapped, wherever a refresh meanwhile moved it
            QMetaObject::invokeMethod(
                this, [this, key = m_model->keyAt(row)] { showEntryDetails(m_model->rowOfKey(key)); }, Qt::QueuedConnection);
    });
    listLayout->addWidget(m_view, 1);
    m_body->addWidget(list);
    row->addWidget(m_body, 1);
    v->addLayout(row, 1);

    // A load always says it changed: the page is drawn once, by that.
    m_source->onChanged(this, [this] { redraw(); });
    // Loading starts last: if the source reports a change during this very call, redraw() already
    // finds the tiles, the buttons, the stack and the model.
    m_source->load();
    m_source->upload();
}

// The members, m_source among them, go before the QWidget destructor deletes the child widgets and
// the model, so a child's destructor must not call back into the source.
PartyLedgerScreen::~PartyLedgerScreen() = default;

// The extra widget may be null. One that arrives without a parent is taken over through the
// layout, so the caller does not delete it.
QWidget* PartyLedgerScreen::buildHeader(QWidget* extra, bool withMenu)
{
    QHBoxLayout* h = nullptr;
    QWidget* bar = UiKit::headerBand(h);
    auto* back = new QToolButton(bar);
    back->setIcon(Icons::icon(Icons::Kind::Back, Theme::darkText));
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigation::leave(this); });
    h->addWidget(back);
    auto* title = new QLabel(isolated(m_name) + QStringLiteral("'s Ledger"), bar);
    title->setObjectName(QStringLiteral("ledgerTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    h->addWidget(title);
    h->addStretch();
    if (extra)
        h->addWidget(extra);
    auto* print = new QToolButton(bar);
    print->setIcon(Icons::icon(Icons::Kind::Print, Theme::darkText));
    print->setToolTip(QStringLiteral("Print All Data"));
    print->setAutoRaise(true);
    connect(print, &QToolButton::clicked, this, &PartyLedgerScreen::generateLedgerReport);
    h->addWidget(print);
    if (withMenu) {
        auto* more = new QToolButton(bar);
        more->setObjectName(QStringLiteral("ledgerMenu"));
        more->setText(QStringLiteral("⋮"));
        more->setAutoRaise(true);
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        auto* menu = new QMenu(more);
        // Only starts the load; the page is redrawn by the change notice the constructor
        // subscribed to.
        menu->addAction(QStringLiteral("Refresh Data"), this, [this] { m_source->load(); });
        // Offered with nothing behind it yet.
        menu->addAction(QStringLiteral("Export as CSV"), this, [] {});
        more->setMenu(menu);
        h->addWidget(more);
    }
    return bar;
}

// Fills m_tiles in a fixed order: index 0 is the balance, 1 to 4 are the totals in the order
// showTotals() lists them. The labels stay blank until redraw() and showTotals() write to them.
QWidget* PartyLedgerScreen::buildSummary()
{
    QFrame* c = card(QStringLiteral("Account Summary"), this);
    auto* v = static_cast<QVBoxLayout*>(c->layout());
    auto* balance = new QLabel(c);
    balance->setObjectName(QStringLiteral("currentBalance"));
    v->addWidget(balance);
    m_tiles << balance;
    auto* row = new QHBoxLayout;
    // Opening, sales or purchases, payments and returns: they add up to the balance.
    for (int i = 0; i < 4; ++i) {
        auto* tile = new QLabel(c);
        tile->setWordWrap(true);
        row->addWidget(tile);
        m_tiles << tile;
    }
    v->addLayout(row);
    return c;
}

QWidget* PartyLedgerScreen::buildFilter()
{
    QFrame* c = card(QStringLiteral("Filter Transactions"), this);
    auto* v = static_cast<QVBoxLayout*>(c->layout());
    m_fromBox = new QPushButton(c);
    m_toBox = new QPushButton(c);
    for (QPushButton* b : {m_fromBox, m_toBox}) {
        b->setIcon(Icons::icon(Icons::Kind::Calendar, Theme::muted, 18));
        b->setStyleSheet(outlined(QStringLiteral("text-align: left; padding: 10px;")));
        v->addWidget(b);
    }
    connect(m_fromBox, &QPushButton::clicked, this, [this] { pickDate(true); });
    connect(m_toBox, &QPushButton::clicked, this, [this] { pickDate(false); });
    auto* h = new QHBoxLayout;
    auto* clearButton = new QPushButton(QStringLiteral("Clear"), c);
    clearButton->setStyleSheet(outlined());
    connect(clearButton, &QPushButton::clicked, this, &PartyLedgerScreen::clear);
    auto* applyButton = new QPushButton(QStringLiteral("Apply"), c);
    applyButton->setStyleSheet(Theme::accentButtonStyle());
    connect(applyButton, &QPushButton::clicked, this, &PartyLedgerScreen::apply);
    h->addWidget(clearButton);
    h->addWidget(applyButton);
    v->addLayout(h);
    auto* print = new QPushButton(Icons::icon(Icons::Kind::Print, Theme::accent, 18), QStringLiteral("Print Filtered Data"), c);
    connect(print, &QPushButton::clicked, this, &PartyLedgerScreen::generateLedgerReport);
    v->addWidget(print);
    return c;
}

// exec() holds this method until the dialog closes, which is why the picker can live on the stack
// and take its calendar and buttons with it. Cancel returns before either date is touched.
void PartyLedgerScreen::pickDate(bool from)
{
    QDialog picker(this);
    auto* l = new QVBoxLayout(&picker);
    auto* calendar = new QCalendarWidget(&picker);
    calendar->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    calendar->setSelectedDate(QDate::currentDate());
    l->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    l->addWidget(buttons);
    if (picker.exec() != QDialog::Accepted)
        return;
    from ? chooseFrom(calendar->selectedDate()) : chooseTo(calendar->selectedDate());
}

// A picked date is the controller's at once; only "Apply" filters by it.
void PartyLedgerScreen::chooseFrom(const QDate& day)
{
    m_source->setFrom(QDateTime(day, QTime(0, 0)));
    showDates();
}

// Like the start date, the end date is stored as the beginning of its day: picking 31 March gives
// 31 March 00:00, not the last moment of that day.
void PartyLedgerScreen::chooseTo(const QDate& day)
{
    m_source->setTo(QDateTime(day, QTime(0, 0)));
    showDates();
}

// Reads the dates back from the source instead of taking them as arguments, so dates that were set
// before this page opened show up on the buttons too.
void PartyLedgerScreen::showDates()
{
    const QString from = fromText();
    const QString to = toText();
    m_fromBox->setText(from.isEmpty() ? QStringLiteral("Select From Date") : from);
    m_toBox->setText(to.isEmpty() ? QStringLiteral("Select To Date") : to);
}

// Needs both ends of the period. With only one date picked the button does nothing and the listed
// rows stay as they are.
void PartyLedgerScreen::apply()
{
    if (m_source->from() && m_source->to())
        m_source->apply(m_source->from(), m_source->to());
}

// Redraws directly instead of relying on a change notice, so the date buttons, figures and rows
// follow the source at once. A second redraw from a notice does no harm, as the totals are
// numbered by request.
void PartyLedgerScreen::clear()
{
    m_source->clear();
    redraw();
}

// An empty string means no date is set; showDates() depends on that to choose the prompt text.
QString PartyLedgerScreen::fromText() const
{
    return m_source->from() ? m_source->from()->date().toString(kDay) : QString();
}

QString PartyLedgerScreen::toText() const
{
    return m_source->to() ? m_source->to()->date().toString(kDay) : QString();
}

// Brings the whole page in line with the source and may run at any time after construction. The
// dates are shown even during a load; the rest waits for the redraw that follows it. Each run
// numbers its request for totals: if runs 4 and 5 come close together, the answer to 4 finds
// m_totalsAsked at 5 and is ignored, whichever arrives first.
void PartyLedgerScreen::redraw()
{
    showDates();
    // The ring shows while the party's rows are read; the figures follow them.
    if (m_source->loading()) {
        m_body->setCurrentIndex(1);
        return;
    }

    // The balance comes from the source ready-made and is not summed from the totals, so it can be
    // shown before they arrive. Zero counts as green.
    const double balance = m_source->partyBalance();
    const QColor bc = balance >= 0 ? kGreen : kRed;
    m_tiles.at(0)->setText(QStringLiteral("Current Balance\n") + money(balance));
    m_tiles.at(0)->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 10px; font-weight: bold;")
                                     .arg(bc.name(), Theme::rgba(bc, 20)));
    // The totals add up every listed row: read aside, shown when they come
    // (an older answer is dropped; a failed read shows nothing moved).
    m_source->readTotals(this, [this, asked = ++m_totalsAsked](std::optional<LedgerTotals> sums) {
        if (asked == m_totalsAsked)
            showTotals(sums.value_or(LedgerTotals{}));
    });

    // Gives the model the current filter. showRows() is also called directly, so that leaving the
    // loading ring does not depend on the model sending refreshed.
    m_model->show(m_source->condition());
    showRows();
}

void PartyLedgerScreen::showRows()
{
    // The model can report a refresh while the source is still loading; without this check the
    // ring would give way to rows about to be replaced.
    if (m_source->loading())
        return;
    const int rows = m_model->rowCount();
    if (rows == 0) {
        // One date is enough to suggest adjusting the filter; the other hint is for a ledger with
        // no date set at all.
        const bool dated = m_source->from() || m_source->to();
        m_empty->setTexts(QStringLiteral("No transactions found"), dated ? QStringLiteral("Try adjusting your date filters")
                                                                         : QStringLiteral("Add a new transaction to get started"));
        m_body->setCurrentIndex(0);
        return;
    }
    m_count->setText(QString::number(rows) + QStringLiteral(" transactions"));
    m_body->setCurrentIndex(2);
}

void PartyLedgerScreen::showTotals(const LedgerTotals& sums)
{
    const bool customer = m_source->isCustomer();
    // One entry for each tile after the balance, in the order the tiles were made. Only the label
    // of the raised amount depends on whether the party is a customer.
    const QList<std::tuple<QString, QColor, double>> totals = {
        {QStringLiteral("Opening Balance"), kBlue, sums.opening},
        {customer ? QStringLiteral("Total Sales") : QStringLiteral("Total Purcahses"), kBlue, sums.raised},
        {QStringLiteral("Total Payments"), kGreen, sums.paid},
        {QStringLiteral("Total Returns"), kOrange, sums.returned}};
    // Tile i takes entry i - 1, because tile 0 holds the balance: five tiles, four entries. A
    // further tile without an entry here would read past the end of the list.
    for (int i = 1; i < m_tiles.size(); ++i) {
        const auto& [label, color, amount] = totals.at(i - 1);
        m_tiles.at(i)->setText(label + QLatin1Char('\n') + money(amount));
        m_tiles.at(i)->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 8px;")
                                         .arg(color.name(), Theme::rgba(color, 20)));
    }
}

QString PartyLedgerScreen::bodyShown() const
{
    // Must stay in the order the pages were added to m_body, as the current index picks the name.
    static const char* names[] = {"empty", "loading", "list"};
    return QString::fromLatin1(names[m_body->currentIndex()]);
}

QStringList PartyLedgerScreen::emptyTexts() const
{
    return {m_empty->lineLabel()->text(), m_empty->hintLabel()->text()};
}

// The label is written only when there are rows, so after the list has become empty this still
// gives the last count above zero.
QString PartyLedgerScreen::countText() const
{
    return m_count->text();
}

QStringList PartyLedgerScreen::summaryTexts() const
{
    QStringList out;
    for (const QLabel* l : m_tiles)
        out << l->text();
    return out;
}

void PartyLedgerScreen::generateLedgerReport()
{
    PartyLedgerReport::generate(m_name, *m_source, this);
}

// Takes a row number straight from the delegate, so the range is checked first. Success is silent
// here; only a refusal from the source is shown, with its own message.
void PartyLedgerScreen::resend(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const Outcome queued = m_source->resend(m_model->entry(row).sno);
    if (!queued)
        NotificationWidget::show(this, kRed, NotificationWidget::Icon::Error, queued.error());
}

void PartyLedgerScreen::showEntryDetails(int row)
{
    // The key looked up by the queued call may have left the list since the tap; a row outside the
    // range opens nothing.
    if (row < 0 || row >= m_model->rowCount())
        return;
    // A copy, so the dialog keeps showing the entry that was tapped even if the model refreshes
    // underneath it.
    const LedgerEntry e = m_model->entry(row);
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("entryDetails"));
    // The dialog outlives this method and frees itself when closed. Qt defers that deletion to the
    // event loop, so the Delete handler may close the dialog from within its own button's signal.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setMinimumWidth(380);
    auto* v = new QVBoxLayout(dialog);
    const QColor c = LedgerHistoryDelegate::kindColor(e.kind());
    auto* heading = new QHBoxLayout;
    auto* icon = new QLabel(dialog);
    icon->setPixmap(Icons::pixmap(LedgerHistoryDelegate::kindIcon(e.kind()), c, 28));
    icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 6px;").arg(Theme::rgba(c, 26)));
    heading->addWidget(icon);
    auto* type = new QLabel(e.type, dialog);
    type->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    heading->addWidget(type, 1);
    v->addLayout(heading);
    // Adds one row with the label at the left and the value at the right. The value's object name
    // is built from the label, such as "detail_Balance", so changing a label also changes the name
    // it can be found by.
    const auto line = [&](const QString& label, const QString& value, const QColor& color = QColor(0x21, 0x21, 0x21),
                          bool bold = false) {
        auto* h = new QHBoxLayout;
        auto* l = new QLabel(label, dialog);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::muted.name()));
        auto* r = new QLabel(value, dialog);
        r->setObjectName(QStringLiteral("detail_") + label);
        r->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        r->setWordWrap(true);
        r->setStyleSheet(QStringLiteral("color: %1;%2").arg(color.name(), bold ? QStringLiteral(" font-weight: bold;") : QString()));
        h->addWidget(l);
        h->addWidget(r, 1);
        v->addLayout(h);
    };
    line(QStringLiteral("Date"), e.date + QStringLiteral(" at ") + e.time);
    line(QStringLiteral("Type"), e.type);
    if (!e.type.isEmpty())
        line(QStringLiteral("Description"), e.description);
    auto* rule = new QFrame(dialog);
    rule->setFrameShape(QFrame::HLine);
    v->addWidget(rule);
    // Amounts of zero or less get no line: an entry with 500 raised, 200 paid and nothing returned
    // shows two amounts and then the balance, which is shown whatever its value.
    if (e.raise > 0)
        line(m_source->isCustomer() ? QStringLiteral("Sales") : QStringLiteral("Purchases"), money(e.raise), kBlue, true);
    if (e.payment > 0)
        line(QStringLiteral("Payment"), money(e.payment), kGreen, true);
    if (e.returns > 0)
        line(QStringLiteral("Return"), money(e.returns), kOrange, true);
    line(QStringLiteral("Balance"), money(e.balance), e.balance >= 0 ? kGreen : kRed, true);
    auto* buttons = new QHBoxLayout;
    auto* close = new QPushButton(QStringLiteral("Close"), dialog);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setStyleSheet(outlined());
    auto* del = new QPushButton(QStringLiteral("Delete"), dialog);
    del->setObjectName(QStringLiteral("deleteButton"));
    del->setStyleSheet(QStringLiteral("background: %1; color: white; padding: 8px; border-radius: 6px;").arg(kRed.name()));
    buttons->addWidget(close, 1);
    buttons->addWidget(del, 1);
    v->addLayout(buttons);
    connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    // The handler runs after this method has returned, so it captures the number by value and not
    // the local entry.
    const qint64 sno = e.sno;
    // Closes the dialog before removing, and shows the outcome on the page, since the dialog will
    // be gone by then.
    connect(del, &QPushButton::clicked, this, [this, dialog, sno] {
        dialog->close();
        // Said as the party pages say a deletion; the list reloads either way.
        const Outcome removed = m_source->remove(sno);
        if (removed)
            NotificationWidget::show(this, kRed, NotificationWidget::Icon::Delete, QStringLiteral("Ledger entry deleted"));
        else
            NotificationWidget::show(this, kRed, NotificationWidget::Icon::Error, removed.error());
    });
    // open() makes the dialog modal to its window and returns at once, unlike the exec() used for
    // the date picker.
    dialog->open();
}

CustomerLedgerScreen::CustomerLedgerScreen(qint64 customerId, const QString& customerName, QWidget* parent)
    : PartyLedgerScreen(LedgerSource::customer(customerId), customerName, nullptr, true, parent)
{
}

// The sync widget is created without a parent and handed over to the header. This page has no
// menu, so it has no "Refresh Data" entry either.
SupplierLedgerScreen::SupplierLedgerScreen(qint64 supplierId, const QString& supplierName, QWidget* parent)
    : PartyLedgerScreen(LedgerSource::supplier(supplierId), supplierName, new SupplierLedgerSyncStatusWidget(), false,
                        parent)
{
}
