/*
 * Shows the lines of one sale or return in a table under three summary figures, with buttons to
 * print, preview or share them. The base page makes the widgets and asks its subclass, through
 * virtual methods, for the lines, the headings and the controller to follow. Each subclass
 * constructor therefore calls build(), and from then on the controller's signals lead to reload(),
 * which reads the lines anew. The actions do not use the table's cells: they read the lines again
 * themselves and show an error bar when there are none or a std::exception is thrown.
 */
#include "sales/ui/SaleDetailsScreens.h"

#include "core/Registry.h"
#include "documents/InvoiceSharingWidget.h"
#include "documents/ShareChannel.h"
#include "i18n/I18n.h"
#include "sales/SaleListTexts.h"
#include "sales/SalesController.h"
#include "sales/SalesReturnController.h"
#include "sales/ui/InvoicePrintDialog.h"
#include "widgets/EmptyState.h"
#include "widgets/Icons.h"
#include "widgets/Navigation.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"
#include "widgets/UiKit.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Turns a controller's own line type into the SaleLine the page works with. Line has to convert to
// SaleLine; from a type derived from it only the SaleLine part is copied.
template <class Line>
QList<SaleLine> plain(const QList<Line>& lines)
{
    return QList<SaleLine>(lines.cbegin(), lines.cend());
}

// What setShareSeams() puts in place for sharing. Both members start empty, and shareInvoice()
// hands over askNumber only when it is set.
struct ShareSeams {
    std::shared_ptr<ShareChannel> channel;
    std::function<std::optional<QString>(QWidget*)> askNumber;
};
// One instance for the whole process, made on the first call, so what is set here holds for every
// sale page until it is set again.
ShareSeams& shareSeams()
{
    static ShareSeams s;
    return s;
}

const QColor kRed(0xD3, 0x2F, 0x2F);

// A framed card of lines under its heading; the names of its parts start with prefix.
QFrame* linesCard(const QString& heading, const QString& prefix, QTableWidget*& table)
{
    auto* card = new QFrame;
    card->setObjectName(prefix + QStringLiteral("Card"));
    // The rule names the card because QLabel and QTableWidget are QFrames too: a bare QFrame rule
    // would draw the border and the rounding around them as well. For the prefix "lines" the
    // selector becomes QFrame#linesCard.
    card->setStyleSheet(QStringLiteral("QFrame#%1 { background: white; border: 1px solid #E8E8E8; "
                                       "border-radius: 12px; }")
                            .arg(card->objectName()));
    auto* l = new QVBoxLayout(card);
    l->setContentsMargins(16, 12, 16, 12);
    auto* title = new QLabel(heading);
    title->setObjectName(prefix + QStringLiteral("Heading"));
    title->setAlignment(UiKit::readingStart() | Qt::AlignVCenter); // the page's reading side, whatever the text's
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600; border: none;"));
    l->addWidget(title);
    // table is the caller's pointer, filled in here. A page that never makes its second card keeps
    // that pointer null, which is how reload() tells the two cases apart.
    table = new QTableWidget(0, 5);
    table->setObjectName(prefix + QStringLiteral("Table"));
    table->setHorizontalHeaderLabels({QStringLiteral("Product"), QStringLiteral("Price"), QStringLiteral("Quantity"),
                                      QStringLiteral("Discount"), QStringLiteral("Total")});
    table->verticalHeader()->hide();
    // The table is only for reading: no selection, no editing and no keyboard focus.
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setShowGrid(false);
    table->setFrameShape(QFrame::NoFrame);
    table->setMinimumHeight(200);
    table->verticalHeader()->setDefaultSectionSize(44);
    // The header items exist only because setHorizontalHeaderLabels() made them above; before that
    // horizontalHeaderItem() returns null. The alignment matches the one fill() gives the cells:
    // names left, figures right.
    for (int col = 0; col < 5; ++col)
        table->horizontalHeaderItem(col)->setTextAlignment((col == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    l->addWidget(table, 1);
    return card;
}

} // namespace

// ---- InvoiceDetailsScreen ----------------------------------------------------

InvoiceDetailsScreen::InvoiceDetailsScreen(qint64 number, Texts texts, QWidget* parent)
    : QWidget(parent)
    , m_number(number)
    , m_texts(std::move(texts))
{
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("invoiceDetails"));
    setStyleSheet(QStringLiteral("QWidget#invoiceDetails { background: #F5F7FA; }"));
}

// Call it once, from the body of the subclass constructor. It reaches lines(), linesHeading() and
// linesController(), and while the base constructor runs the subclass's overrides are not yet in
// force. A second call would append three more labels to m_summary, while reload() writes to the
// first three.
void InvoiceDetailsScreen::build(const QList<std::tuple<int, QString, std::function<void()>>>& actions)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("detailsBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("QWidget#detailsBar { background: white; border-bottom: 1px solid #E8E8E8; }"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(8, 8, 16, 8);
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(Icons::icon(Icons::Kind::Back, QColor(0x33, 0x33, 0x33)));
    back->setIconSize(QSize(24, 24));
    back->setToolTip(QStringLiteral("Back"));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, [this] { Navigation::leave(this); });
    h->addWidget(back);
    auto* title = new QLabel(m_texts.title + QString::number(m_number));
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600; color: black;"));
    h->addWidget(title);
    h->addStretch(1);
    // The buttons stand in the order of the list. The icon travels as an int and is cast back to
    // its Kind here. The page is the context of each connection, so an action cannot run once the
    // page is gone.
    for (const auto& [icon, tip, run] : actions) {
        auto* b = new QToolButton;
        b->setIcon(Icons::icon(Icons::Kind(icon), Theme::accent));
        b->setIconSize(QSize(24, 24));
        b->setToolTip(tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, run);
        h->addWidget(b);
    }
    v->addWidget(bar);

    auto* stack = new QStackedWidget;
    m_empty = new EmptyState(Icons::Kind::ShoppingBag, m_texts.emptyLine, m_texts.emptyHint);
    stack->addWidget(m_empty);
    m_content = new QWidget;
    auto* c = new QVBoxLayout(m_content);
    c->setContentsMargins(16, 16, 16, 16);
    c->setSpacing(16);
    auto* summary = new QFrame;
    summary->setObjectName(QStringLiteral("summaryCard"));
    summary->setStyleSheet(QStringLiteral("QFrame#summaryCard { background: white; border: 1px solid #E8E8E8; "
                                          "border-radius: 12px; }"));
    auto* s = new QHBoxLayout(summary);
    s->setContentsMargins(16, 16, 16, 16);
    // The order here fixes the places in m_summary that reload() writes by index: 0 the items, 1
    // the total, 2 the average. Move an entry and reload() has to change with it.
    const std::pair<Icons::Kind, QString> figures[] = {{Icons::Kind::ShoppingBag, QStringLiteral("Items")},
                                                       {Icons::Kind::Payments, QStringLiteral("Total Amount")},
                                                       {Icons::Kind::TrendingUp, QStringLiteral("Average Price")}};
    for (const auto& [icon, label] : figures) {
        auto* box = new QVBoxLayout;
        box->setSpacing(4);
        auto* picture = new QLabel;
        picture->setPixmap(Icons::pixmap(icon, Theme::accent, 28));
        picture->setAlignment(Qt::AlignCenter);
        picture->setStyleSheet(QStringLiteral("border: none;"));
        box->addWidget(picture);
        auto* name = new QLabel(label);
        name->setAlignment(Qt::AlignCenter);
        name->setStyleSheet(QStringLiteral("color: %1; border: none;").arg(Theme::muted.name()));
        box->addWidget(name);
        auto* value = new QLabel;
        value->setAlignment(Qt::AlignCenter);
        value->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; border: none;"));
        box->addWidget(value);
        m_summary << value;
        s->addLayout(box, 1);
    }
    c->addWidget(summary);

    // Whether the page has a second card is settled here, once. Without a heading m_otherTable
    // stays null and otherLines() is not called. The card goes in before the page's own, so it
    // stands above it.
    if (const QString other = otherHeading(); !other.isEmpty()) {
        m_otherCard = linesCard(other, QStringLiteral("otherLines"), m_otherTable);
        c->addWidget(m_otherCard, 1);
    }
    auto* card = linesCard(linesHeading(), QStringLiteral("lines"), m_table);
    // The name is the one linesCard() builds from the prefix: "lines" and "Heading". The label is
    // kept so that changeEvent() can give it a new text.
    m_heading = card->findChild<QLabel*>(QStringLiteral("linesHeading"));
    c->addWidget(card, 1);
    stack->addWidget(m_content);
    v->addWidget(stack, 1);
    // Both signals reload the page, a mark on the rows as well as a change of them. Qt drops the
    // connections when the page is destroyed.
    connect(linesController(), &SaleController::rowsChanged, this, &InvoiceDetailsScreen::reload);
    connect(linesController(), &SaleController::rowsMarked, this, &InvoiceDetailsScreen::reload);
    // The signals tell only of later changes, so the first fill is done here, after all the
    // widgets it writes to exist.
    reload();
}

// Needs build() to have run, since it uses the stack, the tables and the summary labels without
// checking them; only the second table may be missing.
void InvoiceDetailsScreen::reload()
{
    const QList<SaleLine> shown = lines();
    if (m_otherTable) {
        const QList<SaleLine> other = otherLines();
        // An exchange whose other lines are empty hides the whole card, its heading included, and
        // a later reload can bring it back.
        m_otherCard->setVisible(!other.isEmpty());
        fill(m_otherTable, other);
    }
    // The cast holds because QStackedWidget::addWidget() made the stack the parent of m_content.
    // Wrapping m_content in another widget would break it.
    auto* stack = static_cast<QStackedWidget*>(m_content->parentWidget());
    // The page's own lines alone choose between the empty state and the content; lines in the
    // second card do not count here.
    stack->setCurrentWidget(shown.isEmpty() ? static_cast<QWidget*>(m_empty) : m_content);
    // The three figures cover the page's own lines, not those of the second card.
    const SaleListTexts::LinesSummary sum = SaleListTexts::summarize(shown);
    m_summary[0]->setText(QString::number(sum.items));
    m_summary[1]->setText(SaleListTexts::groupedMoney(sum.total));
    m_summary[2]->setText(SaleListTexts::groupedMoney(sum.average));
    fill(m_table, shown);
}

// Makes the table show exactly these lines: the row count is set first, which drops surplus rows
// of an earlier fill, then every cell gets a new item.
void InvoiceDetailsScreen::fill(QTableWidget* table, const QList<SaleLine>& shown) const
{
    // An amount that is missing is shown as zero, not left blank.
    const auto money = [](const std::optional<double>& v) { return SaleListTexts::groupedMoney(Money::fromDouble(v.value_or(0.0))); };
    table->setRowCount(int(shown.size()));
    for (int row = 0; row < shown.size(); ++row) {
        const SaleLine& line = shown.at(row);
        // A missing discount counts as 0, and only one above 0 is shown as money. So 5.0 appears
        // as an amount in the success colour, while 0 or no value appears as "-" in the normal
        // colour.
        const double discount = line.Discount.value_or(0.0);
        // The order follows the headers set in linesCard(), and the column tests below rely on it:
        // 3 is the discount, 4 the total. A name that is missing or empty becomes the page's own
        // word, "Unnamed" for a sale and "Unnamed Product" for a return. The text for a missing
        // quantity differs too: "0" for a sale, "1" for a return.
        const QStringList cells{line.ProductName && !line.ProductName->isEmpty() ? *line.ProductName : m_texts.unnamed,
                                money(line.UnitPrice), SaleListTexts::quantity(line.Quantity, m_texts.missingQuantity),
                                discount > 0 ? money(discount) : QStringLiteral("-"), money(line.Total)};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells.at(col));
            item->setTextAlignment((col == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
            if (col == 3 && discount > 0)
                item->setForeground(Theme::success);
            if (col == 4) {
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
            // The table takes ownership of the item and deletes the one that was in the cell, so
            // repeated reloads do not pile up items.
            table->setItem(row, col, item);
        }
    }
}

QString InvoiceDetailsScreen::linesHeading() const
{
    return m_texts.heading;
}

// Only this heading is asked for again, because an override may take it from tk(); the other texts
// are set once. m_heading is null until build() has run, hence the test.
void InvoiceDetailsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange && m_heading)
        m_heading->setText(linesHeading());
    QWidget::changeEvent(event);
}

QStringList InvoiceDetailsScreen::summaryTexts() const
{
    QStringList out;
    for (const QLabel* l : m_summary)
        out << l->text();
    return out;
}

// Finds a button by its exact tooltip, the Back button included, and returns null when none
// matches. Two buttons with the same tooltip could not be told apart.
QToolButton* InvoiceDetailsScreen::actionButton(const QString& tooltip) const
{
    for (QToolButton* b : findChildren<QToolButton*>())
        if (b->toolTip() == tooltip)
            return b;
    return nullptr;
}

void InvoiceDetailsScreen::showError(const QString& message)
{
    MessageBar::show(this, QStringLiteral("Error"), message, kRed);
}

// ---- SalesDetailsScreen ------------------------------------------------------

SalesDetailsScreen::SalesDetailsScreen(qint64 invoiceNo, QWidget* parent)
    : InvoiceDetailsScreen(invoiceNo,
                           {QStringLiteral("Sale Details #"), QStringLiteral("No items found for this sale"),
                            QStringLiteral("Add your first item to get started"), QStringLiteral("Sale Items"),
                            QStringLiteral("Unnamed"), QStringLiteral("0")},
                           parent)
{
    setObjectName(QStringLiteral("salesDetailsScreen"));
    build({{int(Icons::Kind::Upload), QStringLiteral("Share Invoice"), [this] { shareInvoice(); }},
           {int(Icons::Kind::Eye), QStringLiteral("Preview PDF"), [this] { previewInvoicePDF(); }},
           {int(Icons::Kind::Print), QStringLiteral("Print Invoice"), [this] { printCurrentInvoice(); }}});
}

QList<SaleLine> SalesDetailsScreen::lines() const
{
    return plain(Registry::find<SalesController>()->lines()->getDetailsForInvoice(number()));
}

SaleController* SalesDetailsScreen::linesController() const
{
    return Registry::find<SalesController>()->lines();
}

// The values are read at each share, so pages already open use them too. A null channel and an
// empty function bring back the starting state.
void SalesDetailsScreen::setShareSeams(std::shared_ptr<ShareChannel> channel,
                                       std::function<std::optional<QString>(QWidget*)> askNumber)
{
    shareSeams() = {std::move(channel), std::move(askNumber)};
}

// Serves both print and preview: the flag goes into the request, its opposite into
// SalePrints::items(), and it picks the wording of the error.
void SalesDetailsScreen::openPrint(bool preview)
{
    try {
        // Read anew, so the dialog gets the lines as they are now. With none the method ends
        // before the header is read or a dialog opened.
        const QList<SaleLine> read = lines();
        if (read.isEmpty()) {
            showError(QStringLiteral("No items found for this invoice"));
            return;
        }
        const auto header = Registry::find<SalesController>()->getSaleById(number());
        InvoicePrintDialog::open(this, SalePrints::fromSaleDetails(number(), header, SalePrints::items(read, !preview), preview));
    } catch (const std::exception& e) {
        showError((preview ? QStringLiteral("Failed to preview invoice: ") : QStringLiteral("Failed to load invoice: "))
                  + QString::fromUtf8(e.what()));
    }
}

void SalesDetailsScreen::printCurrentInvoice()
{
    openPrint(false);
}

void SalesDetailsScreen::previewInvoicePDF()
{
    openPrint(true);
}

void SalesDetailsScreen::shareInvoice()
{
    try {
        const QList<SaleLine> read = lines();
        if (read.isEmpty()) {
            showError(QStringLiteral("No items found for this invoice"));
            return;
        }
        // Built with the same arguments as a print from openPrint(false), so the shared invoice
        // starts from the same request as the printed one.
        const SalePrints::Request r = SalePrints::fromSaleDetails(
            number(), Registry::find<SalesController>()->getSaleById(number()), SalePrints::items(read, true), false);
        // The sharing widget says itself how a share ended.
        InvoiceSharingWidget sharing(shareSeams().channel);
        // Without an asker set through the seams the widget is left with its own way of asking.
        if (shareSeams().askNumber)
            sharing.setNumberAsker(shareSeams().askNumber);
        sharing.shareInvoiceWithDialog(this, r.customerName, r.invoiceNumber, r.items, r.netAmount, r.netAmount,
                                       r.previousBalance);
    } catch (const std::exception& e) {
        showError(QStringLiteral("Failed to share invoice: ") + QString::fromUtf8(e.what()));
    }
}

// ---- ReturnDetailsScreen -----------------------------------------------------

ReturnDetailsScreen::ReturnDetailsScreen(qint64 returnNo, QWidget* parent)
    : InvoiceDetailsScreen(returnNo,
                           {QStringLiteral("Return Details #"), QStringLiteral("No items found for this return"),
                            QStringLiteral("Return details will appear here"), QStringLiteral("Returned Items"),
                            QStringLiteral("Unnamed Product"), QStringLiteral("1")},
                           parent)
{
    setObjectName(QStringLiteral("returnDetailsScreen"));
    // build() asks otherHeading() and linesHeading(), which depend on number(); the base
    // constructor has stored it by now.
    build({{int(Icons::Kind::Print), QStringLiteral("Print Return"), [this] { printCurrentReturn(); }}});
}

QList<SaleLine> ReturnDetailsScreen::lines() const
{
    return plain(Registry::find<SalesReturnController>()->lines()->getDetailsForInvoice(number()));
}

// An exchange's own lines are the goods given out.
QString ReturnDetailsScreen::linesHeading() const
{
    // The sign of the number decides: 12 is an exchange and gets the translated "new_items", while
    // -3 or 0 gets the fixed "Returned Items".
    return number() > 0 ? tk("new_items") : InvoiceDetailsScreen::linesHeading();
}

// An exchange (numbered above 0) shows the goods taken back with it above its own.
QString ReturnDetailsScreen::otherHeading() const
{
    return number() > 0 ? QStringLiteral("Returned Items") : QString();
}

// Reached only when otherHeading() gave a heading, that is for a number above 0; reload() skips it
// otherwise.
QList<SaleLine> ReturnDetailsScreen::otherLines() const
{
    return plain(Registry::find<SalesReturnController>()->goodsTakenBackWith(number()));
}

SaleController* ReturnDetailsScreen::linesController() const
{
    return Registry::find<SalesReturnController>()->lines();
}

// Works as the sale's print does, with the lines checked before the header is read, but has no
// preview form.
void ReturnDetailsScreen::printCurrentReturn()
{
    try {
        const QList<SaleLine> read = lines();
        if (read.isEmpty()) {
            showError(QStringLiteral("No items found for this return"));
            return;
        }
        const auto header = Registry::find<SalesReturnController>()->getSaleById(number());
        InvoicePrintDialog::open(this, SalePrints::fromReturnDetails(number(), header, SalePrints::items(read, false)));
    } catch (const std::exception& e) {
        showError(QStringLiteral("Failed to load return details: ") + QString::fromUtf8(e.what()));
    }
}

namespace SaleDetailsScreens {

// The constructor already builds the page and reads its lines, so it is filled before it is
// pushed.
void openSale(qint64 invoiceNo)
{
    Navigation::push(new SalesDetailsScreen(invoiceNo));
}

// The number alone picks the form of the page: above 0 it opens as an exchange with two cards,
// otherwise as a return with one.
void openReturn(qint64 returnNo)
{
    Navigation::push(new ReturnDetailsScreen(returnNo));
}

} // namespace SaleDetailsScreens
