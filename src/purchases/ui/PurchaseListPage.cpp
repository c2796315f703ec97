/*
 * Lays out the page around a row model and fills its statistics. build() hands ListPage the texts,
 * the table delegate and the card grid, then adds the header button and the statistics band and
 * connects the signals. Row and card actions end in trigger(), both ways of adding in addNew().
 * The figures take their own path: build() tells the model what to read, the model reports with
 * figuresRead, and showStatistics() writes the results into the labels kept in m_statValues.
 */
#include "purchases/ui/PurchaseListPage.h"

#include "core/ShopCurrency.h"
#include "products/InvoiceList.h"
#include "purchases/ui/PurchaseListRows.h"
#include "purchases/ui/StatisticsPanel.h"
#include "widgets/Theme.h"
#include "widgets/UiKit.h"
#include "widgets/ViewToggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const Icons::Kind kStatIcons[] = {Icons::Kind::Receipt, Icons::Kind::Wallet, Icons::Kind::Payments};
const QColor kStatColors[] = {Theme::info, PurchaseListRows::green, PurchaseListRows::orange};

} // namespace

PurchaseListPage::PurchaseListPage(Texts texts, QWidget* parent)
    : ListPage(parent)
    , m_texts(std::move(texts))
{
}

void PurchaseListPage::build(PurchaseRowsModelBase* model)
{
    ListPage::Texts texts{m_texts.title, m_texts.searchHint, Icons::Kind::Cart, m_texts.emptyLine, m_texts.emptyHint,
                          m_texts.noMatch, m_texts.recent, m_texts.emptyAction};
    ListPage::Shape shape;
    // One share per heading: seven for purchases, six for returns, which have no status column.
    shape.shares = model->kind() == PurchaseListRows::Kind::Purchases ? QList<int>{3, 4, 3, 3, 3, 3, 5}
                                                                      : QList<int>{3, 4, 3, 3, 3, 4};
    shape.rowDelegate = new PurchaseRowDelegate(model, this);
    Grid cards;
    cards.delegate = new PurchaseCardDelegate(model, this);
    cards.columns = [this] { return PurchaseListRows::gridColumns(window()->width()); };
    cards.aspectRatio = [] { return 1.5; };
    cards.first = true;
    shape.grid = cards;
    shape.searchWidth = 400;
    ListPage::build(model, std::move(texts), std::move(shape));
    viewToggle()->setTooltips(QStringLiteral("Grid View (Ctrl+G)"), QStringLiteral("Table View (Ctrl+L)"));
    // Must come after ListPage::build(): the button is looked up by name and used at once, so it
    // has to exist by now.
    findChild<QPushButton*>(QStringLiteral("clearSearch"))->setObjectName(QStringLiteral("clearSearchButton"));
    if (!m_texts.newButton.isEmpty()) {
        QPushButton* add = UiKit::accentButton(m_texts.newButton, Icons::Kind::Add);
        add->setObjectName(QStringLiteral("newButton"));
        connect(add, &QPushButton::clicked, this, [this] { addNew(); });
        headerRow()->addWidget(add);
    }
    connect(this, &ListPage::createRequested, this, [this] { addNew(); });
    insertAboveList(buildStatistics());
    // The signal carries the row's key, so the row is looked up when the action arrives and is not
    // fixed beforehand.
    connect(this, &ListPage::actionTriggered, this,
            [this, model](const QVariant& key, int action) { trigger(model->rowOfKey(key), action); });
    connect(model, &ListWindowModel::figuresRead, this, &PurchaseListPage::showStatistics);
    // Set after the connect above, so that no reading it may start can report before
    // showStatistics() listens.
    model->setFigures(InvoiceList::figures(secondColumn()));
}

QWidget* PurchaseListPage::buildStatistics()
{
    QList<StatisticsPanel::Item> items;
    for (int i = 0; i < 3; ++i)
        items << StatisticsPanel::Item{kStatIcons[i], kStatColors[i], m_texts.statLabels.value(i)};
    auto* panel = new StatisticsPanel(items, QStringLiteral("statValue"));
    for (int i = 0; i < 3; ++i)
        m_statValues << panel->value(i);
    auto* band = new QWidget;
    auto* h = new QHBoxLayout(band);
    h->setContentsMargins(24, 16, 24, 0);
    h->addWidget(panel);
    return band;
}

void PurchaseListPage::refresh()
{
    model()->refresh();
}

void PurchaseListPage::showStatistics()
{
    const InvoiceList::Figures f = InvoiceList::figuresOf(model()->figures());
    const QString currency = shopCurrency();
    const QStringList values = {QString::number(f.count), f.amount.withCurrency(currency), f.second.withCurrency(currency)};
    const bool warn = secondWarns() && f.second > Money();
    // Index 2 is the third statistic, the one secondWarns() speaks of. A sum of exactly 0 stays
    // black, and the style is set each time so that an orange value can turn black again.
    for (int i = 0; i < m_statValues.size(); ++i) {
        m_statValues[i]->setText(values.value(i));
        const bool orange = i == 2 && warn;
        m_statValues[i]->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1;")
                                           .arg(orange ? PurchaseListRows::orange.name() : QStringLiteral("black")));
    }
    emit statisticsShown();
}
