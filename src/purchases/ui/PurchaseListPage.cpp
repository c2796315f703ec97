#include "purchases/ui/PurchaseListPage.h"

#include "core/OffThreadRead.h"
#include "core/ShopCurrency.h"
#include "purchases/PurchaseListView.h"
#include "purchases/ui/PurchaseListRows.h"
#include "purchases/ui/StatisticsPanel.h"
#include "widgets/EmptyState.h"
#include "widgets/ItemViews.h"
#include "widgets/Theme.h"
#include "widgets/ViewToggle.h"
#include "widgets/UiKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const Icons::Kind kStatIcons[] = {Icons::Kind::Receipt, Icons::Kind::Wallet, Icons::Kind::Payments};
const QColor kStatColors[] = {Theme::info, PurchaseListRows::green, PurchaseListRows::orange};

// A centred block: the empty state and one button under it.
QWidget* withButton(EmptyState* state, QPushButton* button)
{
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->addWidget(state, 1);
    v->addWidget(button, 0, Qt::AlignHCenter);
    v->addStretch(1);
    return w;
}

} // namespace

PurchaseListPage::PurchaseListPage(Texts texts, QWidget* parent)
    : QWidget(parent)
    , m_texts(std::move(texts))
{
    setFocusPolicy(Qt::StrongFocus);
}

void PurchaseListPage::build(PurchaseRowsModelBase* model)
{
    m_model = model;
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);

    QHBoxLayout* bar = nullptr;
    QWidget* appBar = UiKit::headerBand(bar);
    auto* title = new QLabel(m_texts.title);
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600; color: black;"));
    bar->addWidget(title);
    bar->addStretch(1);
    if (!m_texts.newButton.isEmpty()) {
        QPushButton* add = UiKit::accentButton(m_texts.newButton, Icons::Kind::Add);
        add->setObjectName(QStringLiteral("newButton"));
        connect(add, &QPushButton::clicked, this, [this] { addNew(); });
        bar->addWidget(add);
    }
    v->addWidget(appBar);

    m_table = new ShareTableView(m_model->kind() == PurchaseListRows::Kind::Purchases ? QList<int>{3, 4, 3, 3, 3, 3, 5}
                                                                                    : QList<int>{3, 4, 3, 3, 3, 4},
                                 56);
    m_table->setObjectName(QStringLiteral("purchaseTable"));
    m_table->setModel(m_model);
    m_table->setItemDelegate(new PurchaseRowDelegate(m_model, this));
    m_grid = new CardGridView([this] { return PurchaseListRows::gridColumns(window()->width()); }, [] { return 1.5; }, 16);
    m_grid->setObjectName(QStringLiteral("purchaseGrid"));
    m_grid->setItemDelegate(new PurchaseCardDelegate(m_model, this));
    m_body = new CatalogueBody(buildNoMatch(), m_table, m_grid, QMargins(16, 8, 16, 8));
    connect(m_body, &CatalogueBody::actionTriggered, this, [this](int row, int action) { trigger(row, action); });

    auto* content = new QWidget;
    auto* c = new QVBoxLayout(content);
    c->setContentsMargins(24, 16, 24, 0);
    c->setSpacing(12);
    c->addWidget(buildStatistics());
    c->addWidget(buildHeader());
    c->addWidget(m_body, 1);

    m_page = new QStackedWidget;
    m_page->addWidget(buildEmpty());
    m_page->addWidget(content);
    v->addWidget(m_page, 1);
    // The grid takes its rows once it stands in its place: each restyle on
    // the way there would lay every card out again.
    m_grid->setModel(m_model);

    // The statistics follow the rows once per batched refresh, not once per
    // signal (an upload marks its rows one by one).
    connect(m_model, &PurchaseRowsModelBase::refreshed, this, &PurchaseListPage::askStatistics);
    connect(m_model, &PurchaseRowsModelBase::refreshed, this, &PurchaseListPage::showBody);
    m_model->refresh();
}

QWidget* PurchaseListPage::buildEmpty()
{
    auto* state = new EmptyState(Icons::Kind::Cart, m_texts.emptyLine, m_texts.emptyHint);
    if (m_texts.emptyAction.isEmpty())
        return state;
    QPushButton* create = UiKit::accentButton(m_texts.emptyAction, Icons::Kind::Add);
    create->setObjectName(QStringLiteral("emptyActionButton"));
    connect(create, &QPushButton::clicked, this, [this] { addNew(); });
    return withButton(state, create);
}

QWidget* PurchaseListPage::buildStatistics()
{
    QList<StatisticsPanel::Item> items;
    for (int i = 0; i < 3; ++i)
        items << StatisticsPanel::Item{kStatIcons[i], kStatColors[i], m_texts.statLabels.value(i)};
    auto* panel = new StatisticsPanel(items, QStringLiteral("statValue"));
    for (int i = 0; i < 3; ++i)
        m_statValues << panel->value(i);
    return panel;
}

QWidget* PurchaseListPage::buildHeader()
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* recent = new QLabel(m_texts.recent);
    recent->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    h->addWidget(recent);
    h->addStretch(1);
    m_toggle = new ViewToggle(this);
    m_toggle->setTooltips(QStringLiteral("Grid View (Ctrl+G)"), QStringLiteral("Table View (Ctrl+L)"));
    m_toggle->showGrid(m_gridView);
    connect(m_toggle, &ViewToggle::requested, this, [this](bool grid) {
        m_gridView = grid;
        m_toggle->showGrid(grid);
        showBody();
    });
    h->addWidget(m_toggle);
    m_search = UiKit::searchField(m_texts.searchHint, 400);
    m_search->setObjectName(QStringLiteral("searchField"));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model->setSearch(text); // what was typed shows at once
    });
    h->addWidget(m_search);
    return row;
}

QWidget* PurchaseListPage::buildNoMatch()
{
    auto* state = new EmptyState(Icons::Kind::Search, m_texts.noMatch, QString());
    state->setObjectName(QStringLiteral("noMatchState"));
    QPushButton* clear = UiKit::textButton(QStringLiteral("Clear search"), Theme::accent);
    clear->setObjectName(QStringLiteral("clearSearchButton"));
    connect(clear, &QPushButton::clicked, this, [this] { m_search->clear(); });
    return withButton(state, clear);
}

void PurchaseListPage::refresh()
{
    m_model->refresh();
}

void PurchaseListPage::askStatistics()
{
    sql::Params args;
    const QString statement = PurchaseList::figuresStatement(m_model->window(), secondColumn(), args);
    const int asked = ++m_asked;
    OffThreadRead::queryOne(this, statement, args, [this, asked](const std::optional<sql::Row>& sums) {
        if (asked == m_asked)
            showStatistics(sums);
    });
}

void PurchaseListPage::showStatistics(const std::optional<sql::Row>& sums)
{
    const PurchaseList::Figures f = sums ? PurchaseList::figuresOf(*sums) : PurchaseList::Figures();
    const QString currency = shopCurrency();
    const QStringList values = {QString::number(f.count), f.total.withCurrency(currency),
                                f.second.withCurrency(currency)};
    const bool warn = secondWarns() && f.second > Money();
    for (int i = 0; i < m_statValues.size(); ++i) {
        m_statValues[i]->setText(values.value(i));
        const bool orange = i == 2 && warn;
        m_statValues[i]->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 700; color: %1;")
                                           .arg(orange ? PurchaseListRows::orange.name() : QStringLiteral("black")));
    }
    emit statisticsShown();
}

void PurchaseListPage::showBody()
{
    m_page->setCurrentIndex(sourceEmpty() ? 0 : 1);
    m_body->showFor(m_gridView);
}

QString PurchaseListPage::bodyShown() const
{
    if (m_page->currentIndex() == 0)
        return QStringLiteral("empty");
    const QString shown = m_body->shown();
    return shown == QLatin1String("empty") ? QStringLiteral("noMatch") : shown;
}

void PurchaseListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_grid && m_grid->isVisible())
        m_grid->relayout();
}
