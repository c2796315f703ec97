/*
 * Builds the page that lists an invoice's lines under a summary, or an empty state when there are
 * none. A subclass supplies the lines, the texts, the money format and the printing. reload() is
 * the one path from data to widgets: it reads lines(), refills the model, sums the totals and
 * picks the page of the stack. It runs on each show event and whenever a subclass calls it.
 */
#include "purchases/ui/PurchaseLinesPage.h"

#include "core/Money.h"
#include "purchases/ui/PurchaseListRows.h"
#include "purchases/ui/StatisticsPanel.h"
#include "widgets/EmptyState.h"
#include "widgets/ItemViews.h"
#include "widgets/Navigation.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"
#include "widgets/UiKit.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {


// Makes a cell that cannot be edited. Numbers go to the right, which is the default; the product
// name passes false to go to the left.
QStandardItem* item(const QString& text, const QColor& color = Theme::darkText, bool bold = false, bool number = true)
{
    auto* i = new QStandardItem(text);
    i->setForeground(color);
    if (bold) {
        QFont f;
        f.setBold(true);
        i->setFont(f);
    }
    i->setTextAlignment((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    i->setEditable(false);
    return i;
}

} // namespace

// Builds the widgets but reads no lines: lines() is pure virtual and no subclass exists yet at
// this point. The texts are stored first because buildBar() and buildLines() use them.
PurchaseLinesPage::PurchaseLinesPage(Texts texts, MoneyText money, QWidget* parent)
    : QWidget(parent)
    , m_texts(std::move(texts))
    , m_money(std::move(money))
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildBar());
    m_body = new QStackedWidget;
    // Page 0 is the empty state and page 1 the lines; reload() and bodyShown() depend on this
    // order.
    m_body->addWidget(new EmptyState(Icons::Kind::Product, m_texts.emptyLine,
                                     QStringLiteral("Add your first item to get started")));
    m_body->addWidget(buildLines());
    v->addWidget(m_body, 1);
}

QWidget* PurchaseLinesPage::buildBar()
{
    // headerBand() sets h to the band's layout, so h may be used only after the call.
    QHBoxLayout* h = nullptr;
    QWidget* bar = UiKit::headerBand(h);
    QToolButton* back = UiKit::iconButton(Icons::Kind::Back, Theme::darkText, QStringLiteral("Back"), 22);
    back->setObjectName(QStringLiteral("backButton"));
    connect(back, &QToolButton::clicked, this, [this] { Navigation::leave(this); });
    h->addWidget(back);
    auto* title = new QLabel(m_texts.title);
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600; color: black;"));
    h->addWidget(title, 1);
    QToolButton* print = UiKit::iconButton(Icons::Kind::Print, Theme::accent, QStringLiteral("Print Invoice"), 22);
    print->setObjectName(QStringLiteral("printButton"));
    // The virtual call is made at the click, when the subclass is complete, so it reaches the
    // subclass's own printing.
    connect(print, &QToolButton::clicked, this, [this] { printCurrentInvoice(); });
    h->addWidget(print);
    return bar;
}

QWidget* PurchaseLinesPage::buildLines()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(24, 16, 24, 16);
    v->setSpacing(16);

    auto* card = new StatisticsPanel({{Icons::Kind::ShoppingBag, Theme::info, QStringLiteral("Items")},
                                      {Icons::Kind::Wallet, PurchaseListRows::green, QStringLiteral("Total Amount")},
                                      {Icons::Kind::TrendingUp, PurchaseListRows::orange, QStringLiteral("Average Price")}},
                                     QStringLiteral("summaryValue"));
    // Kept in the order of the panel above: 0 items, 1 total, 2 average. reload() writes by these
    // numbers.
    for (int i = 0; i < 3; ++i)
        m_summary << card->value(i);
    v->addWidget(card);

    auto* panel = new QFrame;
    panel->setObjectName(QStringLiteral("linesPanel"));
    panel->setStyleSheet(QStringLiteral("#linesPanel { background: white; border: 1px solid #EEEEEE; border-radius: 12px; }"));
    auto* p = new QVBoxLayout(panel);
    p->setContentsMargins(16, 12, 16, 12);
    auto* heading = new QLabel(m_texts.panelTitle);
    heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 600;"));
    p->addWidget(heading);
    m_rows = new QStandardItemModel(this);
    m_rows->setHorizontalHeaderLabels({QStringLiteral("Product"), QStringLiteral("Price"), QStringLiteral("Quantity"),
                                       QStringLiteral("Discount"), QStringLiteral("Total")});
    // The headings follow their cells: the product to the left, the four number columns to the
    // right.
    for (int c = 0; c < 5; ++c)
        m_rows->setHeaderData(c, Qt::Horizontal, int(ItemViews::headingAlignment(c ? Qt::AlignRight : Qt::AlignLeft)),
                              Qt::TextAlignmentRole);
    m_table = new ShareTableView({5, 2, 2, 2, 2}, 48);
    m_table->setObjectName(QStringLiteral("linesTable"));
    m_table->setModel(m_rows);
    p->addWidget(m_table, 1);
    v->addWidget(panel, 1);
    return page;
}

void PurchaseLinesPage::reload()
{
    // Read before the old rows go, so the table is not emptied until the new lines are at hand.
    const QList<PurchaseLine> read = lines();
    // Removing the rows keeps the headings and their alignment, which clear() would drop as well.
    m_rows->removeRows(0, m_rows->rowCount());
    Money total;
    for (const PurchaseLine& l : read) {
        // Summed as Money, not as double; a line without a total adds 0.
        total += Money::fromDouble(l.Total.value_or(0.0));
        // A missing name and an empty one are treated alike.
        const QString name = l.ProductName && !l.ProductName->isEmpty() ? *l.ProductName : QStringLiteral("Unnamed Product");
        const double discount = l.Discount.value_or(0.0);
        const auto quantity = Quantity::fromDouble(l.Quantity.value_or(1.0)); // a line without one is of 1
        // The cells follow the order of the headings. A quantity that cannot be converted shows
        // "-", as does a discount that is missing, zero or negative.
        m_rows->appendRow({item(name, Theme::darkText, false, false),
                           item(m_money(l.UnitPrice.value_or(0.0)), Theme::accent),
                           item(quantity ? quantity->trimmed() : QStringLiteral("-")),
                           discount > 0 ? item(m_money(discount), PurchaseListRows::green) : item(QStringLiteral("-")),
                           item(m_money(l.Total.value_or(0.0)), Theme::darkText, true)});
    }
    const int count = int(read.size());
    m_summary[0]->setText(QString::number(count));
    m_summary[1]->setText(m_money(total.toDouble()));
    // Divides by the number of lines, not by the quantities: totals of 100 and 50 give 75, even if
    // the first line is of 4 pieces. No lines give 0 and no division by zero.
    m_summary[2]->setText(m_money(count ? total.toDouble() / count : 0.0));
    m_body->setCurrentIndex(count ? 1 : 0);
}

QString PurchaseLinesPage::bodyShown() const
{
    return m_body->currentIndex() ? QStringLiteral("lines") : QStringLiteral("empty");
}

void PurchaseLinesPage::showError(const QString& text)
{
    MessageBar::show(this, QStringLiteral("Error"), text, Theme::failure);
}

// The subclass constructors have already loaded once, so the first showing reads a second time. Qt
// also sends this event when a minimised window is restored, which reads the lines again too.
void PurchaseLinesPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    reload();
}
