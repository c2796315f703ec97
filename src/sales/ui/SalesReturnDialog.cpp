/*
 * Lets the user take back lines of a sale and add new items in exchange, then books both in one
 * step. The quantities, new items and totals live in m_booking; the widgets only edit it and
 * display it. Each accepted edit goes into the booking first and then calls calculateTotals, which
 * rewrites the refunds and the summary from it. A new item passes from the search through
 * m_matches to m_chosen, and from there into the booking with ADD. Nothing is booked until
 * processReturn calls book().
 */
#include "sales/ui/SalesReturnDialog.h"

#include "core/SettleInSlices.h"
#include "core/NumberInput.h"
#include "core/Money.h"
#include "core/WithReason.h"
#include "products/ProductLookup.h"
#include "sales/SalePostings.h"
#include "widgets/FieldFocus.h"
#include "widgets/Icons.h"
#include "widgets/SuggestionList.h"
#include "widgets/WorkArea.h"
#include "widgets/TillFields.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"
#include "widgets/UiKit.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QColor kOrange = Theme::warning;
const QColor kGreen = Theme::success;
const QColor kBlue = Theme::info;

using Decimal::fixed;

// A number typed into a field, or nothing for text that is not one.
std::optional<double> typed(const QString& text)
{
    return NumberInput::value(text);
}

// Tall enough for its rows, scrolling beyond maxHeight.
void fitRows(QTableWidget* t, int maxHeight)
{
    // With a header 30 px high, 3 rows give 30 + 132 + 4 = 166 px, while 8 rows would give 386 and
    // are cut to maxHeight. The 44 must equal the default row height set in table(), and the row
    // count has to be set before this is called.
    t->setFixedHeight(qMin(maxHeight, t->horizontalHeader()->height() + t->rowCount() * 44 + 4));
}

QTableWidget* table(const QStringList& heads, int maxHeight)
{
    auto* t = new QTableWidget(0, int(heads.size()));
    t->setHorizontalHeaderLabels(heads);
    t->verticalHeader()->hide();
    t->verticalHeader()->setDefaultSectionSize(44);
    t->setSelectionMode(QAbstractItemView::NoSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::NoFocus);
    t->setShowGrid(false);
    t->setMaximumHeight(maxHeight);
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    t->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The last column holds the remove button, so it keeps 48 px while the others share the
    // remaining width.
    t->horizontalHeader()->setSectionResizeMode(int(heads.size()) - 1, QHeaderView::Fixed);
    t->horizontalHeader()->resizeSection(int(heads.size()) - 1, 48);
    return t;
}

QTableWidgetItem* cell(const QString& text, bool number = true)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return item;
}

QToolButton* deleteButton(QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QStringLiteral("deleteLine"));
    b->setIcon(Icons::icon(Icons::Kind::Delete, Theme::danger, 20));
    b->setAutoRaise(true);
    b->setToolTip(QStringLiteral("Remove"));
    return b;
}

// A label of the dialog's English text that starts at the page's reading
// side, right to left under Arabic and Pashto too.
QLabel* startLabel(const QString& text = {})
{
    auto* l = new QLabel(text);
    l->setAlignment(UiKit::readingStart() | Qt::AlignVCenter);
    return l;
}

QLabel* heading(const QString& text)
{
    QLabel* l = startLabel(text);
    l->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600; color: #212121;"));
    return l;
}

} // namespace

SalesReturnDialog::SalesReturnDialog(const SalesModel& sale, const QList<SalesDetailsModel>& lines, QWidget* parent)
    : QDialog(parent)
    , m_booking(sale, lines)
{
    setObjectName(QStringLiteral("salesReturnDialog"));
    // The dialog deletes itself once closed, so it has to be created with new and its pointer must
    // not be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // Set before buildHeader, which copies the window title into the visible heading. A sale
    // without a number shows as #0.
    setWindowTitle(QStringLiteral("Return/Exchange Invoice #") + QString::number(sale.SNO.value_or(0)));
    // A line whose product the shop no longer knows can't come back.
    for (int i = 0; i < m_booking.items().size(); ++i) {
        // A missing product id counts as 0 and is treated like an unknown product. This loop runs
        // before buildReturns because the fields there take their first text from returnQuantity.
        const qint64 product = m_booking.items().at(i).line.ProductID.value_or(0);
        if (product == 0 || !SalePostings::productExists(product))
            m_booking.setReturnQuantity(i, 0);
    }

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(buildHeader(sale));
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(24, 16, 24, 16);
    v->setSpacing(12);
    v->addWidget(buildReturns());
    v->addWidget(buildExchange());
    v->addWidget(buildSummary());
    v->addStretch();
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    auto* actions = new QHBoxLayout;
    actions->setContentsMargins(24, 8, 24, 16);
    actions->addStretch();
    m_cancel = UiKit::textButton(QStringLiteral("CANCEL"), Theme::muted);
    m_cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(m_cancel);
    m_process = UiKit::accentButton(QStringLiteral("PROCESS RETURN"), Icons::Kind::Check);
    m_process->setObjectName(QStringLiteral("processButton"));
    connect(m_process, &QPushButton::clicked, this, &SalesReturnDialog::processReturn);
    actions->addWidget(m_process);
    outer->addLayout(actions);
    // Comes last because it writes into the refund cells made by buildReturns and the labels made
    // by buildSummary.
    calculateTotals();
}

QWidget* SalesReturnDialog::buildHeader(const SalesModel& sale)
{
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("returnHeader"));
    w->setAttribute(Qt::WA_StyledBackground);
    // The object name in the selector keeps the tint on the header itself and off the widgets
    // inside it.
    w->setStyleSheet(QStringLiteral("QWidget#returnHeader { background: %1; }").arg(Theme::rgba(Theme::accent, 20)));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(24, 12, 12, 12);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(Icons::pixmap(Icons::Kind::Receipt, Theme::accent, 24));
    top->addWidget(icon);
    QLabel* title = startLabel(windowTitle());
    title->setObjectName(QStringLiteral("dialogTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700;"));
    top->addWidget(title, 1);
    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(Icons::icon(Icons::Kind::Close, Theme::muted));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    top->addWidget(close);
    v->addLayout(top);

    auto* customer = new QFrame;
    customer->setObjectName(QStringLiteral("customerCard"));
    customer->setStyleSheet(QStringLiteral("QFrame#customerCard { background: white; border-radius: 8px; }"));
    auto* c = new QHBoxLayout(customer);
    auto* who = new QVBoxLayout;
    // Both a missing and an empty name fall back to the cash customer text.
    QLabel* name = startLabel(sale.CName && !sale.CName->isEmpty() ? *sale.CName : QStringLiteral("Cash Customer"));
    name->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: 600;"));
    who->addWidget(name);
    QLabel* date = startLabel(QStringLiteral("Original Sale Date: ") + sale.date.value_or(QString()));
    date->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::muted.name()));
    who->addWidget(date);
    c->addLayout(who, 1);
    auto* chip = new QLabel(QStringLiteral("Original Amount: ") + Money::fromDouble(sale.NetAmount).grouped());
    chip->setObjectName(QStringLiteral("originalAmount"));
    chip->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 12px; padding: 4px 12px; "
                                       "font-weight: 600;")
                            .arg(Theme::rgba(Theme::accent, 30), Theme::accent.name()));
    c->addWidget(chip);
    v->addWidget(customer);
    return w;
}

QWidget* SalesReturnDialog::buildReturns()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(heading(QStringLiteral("Select items to return")));
    m_returns = table({QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Return"),
                       QStringLiteral("Refund"), QString()},
                      300 + 40);
    m_returns->setObjectName(QStringLiteral("returnTable"));
    const QList<ReturnItem>& items = m_booking.items();
    m_returns->setRowCount(int(items.size()));
    // Rows of this table are neither added nor removed after this loop, so the row captured by the
    // handlers below stays equal to the line's index in m_booking. They read the booking again by
    // that index rather than holding on to an item.
    for (int row = 0; row < items.size(); ++row) {
        const ReturnItem& item = items.at(row);
        m_returns->setItem(row, 0, cell(item.line.ProductName.value_or(QStringLiteral("Unknown Product")), false));
        m_returns->setItem(row, 1, cell(fixed(item.soldQuantity(), 4)));
        m_returns->setItem(row, 2, cell(Money::fromDouble(item.line.UnitPrice.value_or(0.0)).plain()));
        auto* field = new QLineEdit(fixed(item.returnQuantity, 4));
        field->setObjectName(QStringLiteral("returnQuantity"));
        field->setAlignment(Qt::AlignRight);
        FieldFocus::selectsNumbers({field});
        // The same test as in the constructor: a line set to 0 there also can't be edited here.
        field->setEnabled(item.line.ProductID && SalePostings::productExists(*item.line.ProductID));
        // textEdited fires for typing only, so the setText calls in editReturnQuantity and in the
        // handlers below don't lead back into the edit.
        connect(field, &QLineEdit::textEdited, this,
                [this, row, field](const QString& text) { editReturnQuantity(row, field, text); });
        connect(field, &QLineEdit::editingFinished, this, [this, row, field] {
            // On leaving the field, text that doesn't read as the booked quantity is replaced by
            // it. An emptied field, booked as 0, gets its zero back, while text that already has
            // the booked value is left as typed.
            const double booked = m_booking.items().at(row).returnQuantity;
            if (typed(field->text()) != booked)
                field->setText(fixed(booked, 4));
        });
        m_returns->setCellWidget(row, 3, field);
        // The empty item must exist: calculateTotals fetches it with item(row, 4) and writes to it
        // without a null check.
        m_returns->setItem(row, 4, cell(QString()));
        QToolButton* remove = deleteButton(m_returns);
        connect(remove, &QToolButton::clicked, this, [this, row, field] {
            // Removing a return line only sets its quantity to 0; the row stays and a quantity can
            // be typed again. Since setText does not emit textEdited, the booking and the totals
            // are updated by hand.
            m_booking.setReturnQuantity(row, 0);
            field->setText(fixed(0, 4));
            calculateTotals();
        });
        m_returns->setCellWidget(row, 5, remove);
    }
    fitRows(m_returns, 300 + 40);
    v->addWidget(m_returns);
    return w;
}

QWidget* SalesReturnDialog::buildExchange()
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(heading(QStringLiteral("Add new items (exchange)")));
    auto* row = new QHBoxLayout;
    // Makes one entry field whose name serves as both object name and placeholder. A width of 0
    // leaves it free to grow, which labelled() uses to pick its stretch.
    const auto field = [&](const QString& name, const QString& text, int width) {
        auto* f = new QLineEdit(text);
        f->setObjectName(name);
        f->setPlaceholderText(name);
        f->setMinimumHeight(36);
        if (width > 0)
            f->setFixedWidth(width);
        return f;
    };
    const auto labelled = [&](QLineEdit* f, const QString& label) {
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        QLabel* l = startLabel(label);
        l->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(Theme::muted.name()));
        FieldFocus::clickFocuses(l, f);
        box->addWidget(l);
        box->addWidget(f);
        // setFixedWidth also lowers the maximum width, so fixed fields get stretch 0 and the
        // search field, still at QWIDGETSIZE_MAX, takes the spare width.
        row->addLayout(box, f->maximumWidth() < QWIDGETSIZE_MAX ? 0 : 1);
    };
    m_search = field(QStringLiteral("Search product"), QString(), 0);
    // Replaces the object name that field() took from the placeholder text.
    m_search->setObjectName(QStringLiteral("productSearch"));
    m_search->addAction(Icons::icon(Icons::Kind::Search, Theme::muted), QLineEdit::LeadingPosition);
    labelled(m_search, QStringLiteral("Search product"));
    m_quantity = field(QStringLiteral("Quantity"), QStringLiteral("1"), 110);
    m_price = field(QStringLiteral("Unit Price"), QString(), 130);
    m_discount = field(QStringLiteral("Discount %"), QStringLiteral("0"), 110);
    FieldFocus::selectsNumbers({m_quantity, m_price, m_discount});
    labelled(m_quantity, QStringLiteral("Quantity"));
    labelled(m_price, QStringLiteral("Unit Price"));
    labelled(m_discount, QStringLiteral("Discount %"));
    m_add = UiKit::accentButton(QStringLiteral("ADD"), Icons::Kind::Add);
    m_add->setObjectName(QStringLiteral("addButton"));
    // ADD is enabled only while m_chosen holds a product: chooseProduct turns it on, and
    // searchProducts and addNewProduct turn it off.
    m_add->setEnabled(false);
    connect(m_add, &QPushButton::clicked, this, &SalesReturnDialog::addNewProduct);
    row->addWidget(m_add, 0, Qt::AlignBottom);
    v->addLayout(row);

    // The list gets its row count and texts from m_matches through these callbacks, so each change
    // to m_matches has to be followed by refresh(). A position without a match gives an empty row,
    // and a product without a stock figure shows 0.
    m_suggestions = new SuggestionList(
        Icons::Kind::Product, 0.5, [this] { return m_matches.count(); },
        [this](int i) {
            const TillSuggestion* p = m_matches.at(i);
            if (!p)
                return SuggestionRow{};
            const QString stock = p->stock ? fixed(*p->stock, 2) : QStringLiteral("0");
            return SuggestionRow{p->name.value_or(QString()),
                                 QStringLiteral("Stock: ") + stock + QLatin1Char(' ') + p->unit.value_or(QString()), false};
        },
        m_search);
    connect(m_search, &QLineEdit::textEdited, this, &SalesReturnDialog::searchProducts);
    connect(m_suggestions, &SuggestionList::chosen, this, &SalesReturnDialog::chooseMatch);
    TillFields::onKeys(
        m_search,
        [this] {
            // With no matches there is nothing to choose, and false tells the caller that the key
            // was not used.
            if (m_matches.isEmpty())
                return false;
            chooseMatch(m_matches.highlighted());
            return true;
        },
        [this] { moveHighlight(false); }, [this] { moveHighlight(true); });

    // The left-to-right mark after the percent sign keeps the sign behind "Disc" when the page
    // runs right to left.
    m_exchange = table({QStringLiteral("Item"), QStringLiteral("Qty"), QStringLiteral("Price"), QStringLiteral("Disc %") + QChar(0x200E),
                        QStringLiteral("Total"), QString()},
                       200 + 40);
    m_exchange->setObjectName(QStringLiteral("exchangeTable"));
    // Stays hidden until fillExchange finds at least one new item.
    m_exchange->hide();
    v->addWidget(m_exchange);
    return w;
}

QWidget* SalesReturnDialog::buildSummary()
{
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("returnSummary"));
    box->setStyleSheet(QStringLiteral("QFrame#returnSummary { background: #FAFAFA; border: 1px solid #E0E0E0; "
                                      "border-radius: 8px; }"));
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(16, 12, 16, 12);
    auto* rows = new QVBoxLayout;
    rows->addWidget(heading(QStringLiteral("Return Summary")));
    // Adds a caption and value row and returns the value label, which stays empty until
    // calculateTotals fills it.
    const auto line = [&](const QString& label, bool bold) {
        auto* r = new QHBoxLayout;
        auto* l = new QLabel(label);
        auto* value = new QLabel;
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (bold)
            l->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px;"));
        r->addWidget(l);
        r->addStretch();
        r->addWidget(value);
        rows->addLayout(r);
        return value;
    };
    m_refund = line(QStringLiteral("Total Refund:"), false);
    m_newTotal = line(QStringLiteral("New Items Total:"), false);
    auto* rule = new QFrame;
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    rows->addWidget(rule);
    m_due = line(QStringLiteral("Balance Due:"), true);
    h->addLayout(rows, 3);
    auto* state = new QVBoxLayout;
    m_caption = startLabel();
    m_caption->setObjectName(QStringLiteral("stateCaption"));
    m_message = startLabel();
    m_message->setObjectName(QStringLiteral("stateMessage"));
    m_message->setWordWrap(true);
    state->addStretch();
    state->addWidget(m_caption);
    state->addWidget(m_message);
    state->addStretch();
    h->addSpacing(24);
    h->addLayout(state, 2);
    return box;
}

void SalesReturnDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // An available area of 1920 x 1040 gives margin 80, width min(1400, 1760) = 1400 and height
    // 936; one 1024 wide gives margin 20 and width 984. The maximum height is set to the same 90
    // percent, so the dialog can't grow past it later.
    if (const QScreen* screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        const int margin = area.width() > 1200 ? 80 : 20;
        const int maxWidth = area.width() > 1200 ? 1400 : area.width();
        resize(qMin(maxWidth, area.width() - 2 * margin), int(area.height() * 0.9));
        setMaximumHeight(int(area.height() * 0.9));
        // Placed for its size before this one: centred again, all on screen.
        WorkArea::centre(this);
    }
    // Focus is set from the event loop, after the show event has finished. With m_search as the
    // context, the call is dropped if the field is gone by then.
    QTimer::singleShot(0, m_search, [this] { m_search->setFocus(); });
}

// Books the typed quantity at once and then compares what the booking kept with what was typed.
// When they differ, or the text can't be the start of a number, the field is reset to the booked
// quantity and a toast gives the allowed range.
void SalesReturnDialog::editReturnQuantity(int row, QLineEdit* field, const QString& text)
{
    // Digits with at most one point, or nothing yet, may still be on the way
    // to a quantity; anything else (a sign, a letter) is no quantity.
    static const QRegularExpression typing(QStringLiteral("^\\d*\\.?\\d*$"));
    // Empty text counts as 0 and passes the pattern, so a field can be cleared without a message.
    // The text "x" also counts as 0, but fails the pattern and is replaced.
    const double wanted = typed(text).value_or(0.0);
    m_booking.setReturnQuantity(row, wanted);
    const ReturnItem& item = m_booking.items().at(row);
    // Decimals past the thousandths are booked rounded, as the field shows once left.
    if (item.returnQuantity != Quantity::rounded(wanted) || !typing.match(text).hasMatch()) {
        // The field shows what will be booked.
        field->setText(Decimal::trimmed(item.returnQuantity, 4)); // typing goes on from here
        ToastHelper::showErrorToast(QStringLiteral("Return quantity must be from 0 to ")
                                        + Decimal::trimmed(item.soldQuantity(), 4),
                                    this);
    }
    calculateTotals();
}

QLineEdit* SalesReturnDialog::returnField(int row) const
{
    // Null when the row does not exist or holds no line edit.
    return qobject_cast<QLineEdit*>(m_returns->cellWidget(row, 3));
}

// Runs for each edit of the search text. It drops the chosen product first, because the text no
// longer stands for it and ADD would otherwise add a product other than the one shown.
void SalesReturnDialog::searchProducts(const QString& text)
{
    m_chosen.reset();
    m_add->setEnabled(false);
    m_matches.searchProductNames(text);
    m_suggestions->refresh(m_matches.highlighted());
    if (!m_matches.hasMoreProducts())
        return;
    ProductLookup::eachTurn(this, [this, text] {
        // Once the text has changed, this step answers false, so further matches for an old text
        // aren't put into the list of a newer one. It also answers false when no more products
        // were found, and refreshes the list otherwise.
        if (m_search->text() != text || !m_matches.moreProducts())
            return false;
        m_suggestions->refresh(m_matches.highlighted());
        return true;
    });
}

void SalesReturnDialog::moveHighlight(bool down)
{
    if (m_matches.isEmpty())
        return;
    down ? m_matches.moveDown() : m_matches.moveUp();
    m_suggestions->refresh(m_matches.highlighted());
    m_suggestions->scrollToHighlighted();
}

// Reached from a pick in the list and from the key handler of the search field; a row without a
// match is ignored.
void SalesReturnDialog::chooseMatch(int row)
{
    const TillSuggestion* match = m_matches.at(row);
    if (!match)
        return;
    // The product is read again by its id, as it may have gone since the list was filled. In that
    // case the search is repeated, which replaces the matches, so match must not be used after it.
    const std::optional<ProductsModel> listed = ProductLookup::byId(match->id);
    if (!listed) {
        searchProducts(m_search->text());
        return;
    }
    chooseProduct(*listed);
}

void SalesReturnDialog::chooseProduct(const ProductsModel& product)
{
    m_chosen = product;
    // setText does not emit textEdited, so searchProducts doesn't run and clear the choice just
    // made.
    m_search->setText(product.item_name.value_or(QString()));
    // Offers the price from NewItem::forProduct, the one addNewProduct also starts from; the user
    // may overwrite it.
    m_price->setText(Money::fromDouble(NewItem::forProduct(product).unitPrice).plain());
    m_matches.clear();
    // -1 means no highlighted row, fitting the list that was just cleared.
    m_suggestions->refresh(-1);
    m_add->setEnabled(true);
}

void SalesReturnDialog::addNewProduct()
{
    if (!m_chosen)
        return;
    NewItem item = NewItem::forProduct(*m_chosen);
    // Text that is no number falls back to a default: the product's own price, a quantity of 1 and
    // a discount of 0. An empty price with quantity 2 and discount 10 therefore adds two at the
    // product's price, less 10 percent.
    item.unitPrice = typed(m_price->text()).value_or(item.unitPrice);
    item.quantity = typed(m_quantity->text()).value_or(1.0);
    item.discountPercent = typed(m_discount->text()).value_or(0.0);
    // Refused here, where it can be mended, rather than at PROCESS RETURN.
    if (const QString why = item.refusal(); !why.isEmpty()) {
        ToastHelper::showErrorToast(why, this);
        // Leaves the fields and m_chosen as they are, so the entry can be corrected and added
        // again.
        return;
    }
    m_booking.addNewItem(item);
    // Clearing the search text below does not emit textEdited, so the choice and the button are
    // reset here rather than by searchProducts.
    m_chosen.reset();
    m_add->setEnabled(false);
    m_search->clear();
    m_price->clear();
    m_quantity->setText(QStringLiteral("1"));
    m_discount->setText(QStringLiteral("0"));
    fillExchange();
    calculateTotals();
    m_search->setFocus();
}

void SalesReturnDialog::removeNewItem(int index)
{
    m_booking.removeNewItem(index);
    // Items after the removed one move up by one, so the rows are rebuilt to give each remove
    // button its new index.
    fillExchange();
    calculateTotals();
}

// Rebuilds the whole exchange table from the booking; setItem and setCellWidget replace what a row
// held before.
void SalesReturnDialog::fillExchange()
{
    const QList<NewItem>& items = m_booking.newItems();
    m_exchange->setVisible(!items.isEmpty());
    m_exchange->setRowCount(int(items.size()));
    fitRows(m_exchange, 200 + 40);
    for (int row = 0; row < items.size(); ++row) {
        const NewItem& n = items.at(row);
        m_exchange->setItem(row, 0, cell(n.productName, false));
        // A quantity that can't be converted shows as a dash.
        const auto quantity = Quantity::fromDouble(n.quantity);
        m_exchange->setItem(row, 1, cell(quantity ? quantity->plain() : QStringLiteral("-")));
        m_exchange->setItem(row, 2, cell(Money::fromDouble(n.unitPrice).plain()));
        m_exchange->setItem(row, 3, cell(Money::fromDouble(n.discountPercent).plain()));
        QTableWidgetItem* total = cell(n.total().plain());
        total->setForeground(kBlue);
        QFont f = total->font();
        f.setBold(true);
        total->setFont(f);
        m_exchange->setItem(row, 4, total);
        QToolButton* remove = deleteButton(m_exchange);
        connect(remove, &QToolButton::clicked, this, [this, row] { removeNewItem(row); });
        m_exchange->setCellWidget(row, 5, remove);
    }
}

// Takes every figure from one call of m_booking.totals(), so the refund cells, the summary and the
// message agree. It has to run after each change to the booking.
void SalesReturnDialog::calculateTotals()
{
    const ReturnBooking::Totals t = m_booking.totals();
    // lineRefunds is matched to the table rows by index. Colour and weight are set in both cases,
    // so a row whose quantity goes back to 0 loses its bold green.
    for (int row = 0; row < t.lineRefunds.size(); ++row) {
        QTableWidgetItem* item = m_returns->item(row, 4);
        const bool returning = m_booking.items().at(row).returnQuantity > 0;
        item->setText(t.lineRefunds.at(row).plain());
        item->setForeground(returning ? kGreen : QColor(0x42, 0x42, 0x42));
        QFont f = item->font();
        f.setBold(returning);
        item->setFont(f);
    }
    const Money due = t.balanceDue();
    m_refund->setText(t.refund.plain());
    m_newTotal->setText(t.newItems.plain());
    m_due->setText(due.plain());
    const QString dueColor = due.isZero() ? QStringLiteral("#212121")
                                          : (due.plain().startsWith(QLatin1Char('-')) ? kOrange : kGreen).name();
    m_due->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 15px; color: %1;").arg(dueColor));
    QColor color;
    // A positive balance is money the customer still pays, zero is an even exchange, and a
    // negative one is paid out; it is negated for the message so that the amount reads without a
    // minus sign.
    if (due > Money()) {
        m_caption->setText(QStringLiteral("Payment Required"));
        m_message->setText(QStringLiteral("Customer needs to pay ") + due.plain() + QStringLiteral(" for the new items"));
        color = kOrange;
    } else if (due.isZero()) {
        m_caption->setText(QStringLiteral("Even Exchange"));
        m_message->setText(QStringLiteral("Refund and new items balance out"));
        color = kBlue;
    } else {
        m_caption->setText(QStringLiteral("Refund Due"));
        m_message->setText(QStringLiteral("Customer will receive ") + (-due).plain() + QStringLiteral(" as refund"));
        color = kGreen;
    }
    m_caption->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700; color: %1;").arg(color.name()));
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::darkText.name()));
}

QStringList SalesReturnDialog::summaryTexts() const
{
    // The order is refund, new items total, balance due, each as currently displayed.
    return {m_refund->text(), m_newTotal->text(), m_due->text()};
}

void SalesReturnDialog::processReturn()
{
    // Both buttons stay off while book() runs, so a second click can't start another booking or
    // cancel this one. They come back on before the result is checked, which leaves them usable
    // after a failure.
    m_process->setEnabled(false);
    m_cancel->setEnabled(false);
    // Being a named local, it lives until this method returns, so it covers the booking as well as
    // the closing and the toast below.
    const SettleInSlices sliced; // the lists, cards and uploads follow a piece a turn
    const Result<ReturnBooking::Receipt> booked = m_booking.book();
    m_process->setEnabled(true);
    m_cancel->setEnabled(true);
    if (!booked) {
        ToastHelper::showErrorToast(withReason(QStringLiteral("Failed to process return"), booked.error()), this);
        // The dialog stays open with its booking and entries, so the user can change something or
        // try again.
        return;
    }
    // The parent is fetched before accept(), which closes the dialog and leads to its deletion; a
    // toast placed on the dialog would disappear with it.
    QWidget* over = parentWidget();
    accept();
    ToastHelper::showSuccessToast(QStringLiteral("Return processed successfully"), over);
}
