#include "sales/ui/SaleListPage.h"

#include "sales/SaleListTexts.h"
#include "sales/ui/SaleListViews.h"
#include "widgets/EmptyState.h"
#include "widgets/ItemViews.h"
#include "widgets/Theme.h"
#include "widgets/ViewToggle.h"
#include "widgets/UiKit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

const QColor kTileColors[] = {Theme::info, Theme::accent, Theme::warning};

} // namespace

int SaleListPage::gridColumns(int windowWidth)
{
    return windowWidth > 1600 ? 4 : windowWidth > 1200 ? 3 : 2;
}

SaleListPage::SaleListPage(Texts texts, QWidget* parent)
    : QWidget(parent)
    , m_texts(std::move(texts))
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("saleListPage"));
    setStyleSheet(QStringLiteral("QWidget#saleListPage { background: #F5F7FA; }"));
}

ListWindowModel* SaleListPage::makeModel(const ListQuery& query, QList<ListColumn> columns)
{
    m_model = new SaleListModel(query, std::move(columns), this);
    return m_model;
}

void SaleListPage::build(QList<ListButton> rowButtons, int rowTap, int cardTap)
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(buildTitleBar());

    m_outer = new QStackedWidget(this);
    auto* empty = new EmptyState(m_texts.emptyIcon, m_texts.emptyLine, m_texts.emptyHint);
    if (!m_texts.emptyButton.isEmpty()) {
        QPushButton* create = UiKit::accentButton(m_texts.emptyButton, Icons::Kind::Add);
        create->setObjectName(QStringLiteral("createButton"));
        connect(create, &QPushButton::clicked, this, [this] { createNew(); });
        auto* row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(create);
        row->addStretch();
        static_cast<QVBoxLayout*>(empty->layout())->insertLayout(4, row);
    }
    m_outer->addWidget(empty);

    auto* content = new QWidget;
    auto* c = new QVBoxLayout(content);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(0);
    c->addWidget(buildTotals());
    c->addWidget(buildHeader());
    const int actions = int(m_texts.headings.size()) - 1;
    m_table = new ShareTableView(m_texts.shares, 56);
    m_table->setObjectName(QStringLiteral("saleTable"));
    m_table->setItemDelegate(new SaleRowDelegate(rowTap, actions, std::move(rowButtons), this));
    m_grid = new CardGridView([this] { return gridColumns(window()->width()); }, [] { return 1.5; }, 16);
    m_grid->setObjectName(QStringLiteral("saleGrid"));
    m_grid->setItemDelegate(new SaleCardDelegate(cardTap, [this](int row) { return card(row); }, this));
    m_body = new CatalogueBody(buildNoMatch(), m_table, m_grid, QMargins(16, 8, 16, 8));
    c->addWidget(m_body, 1);
    m_outer->addWidget(content);
    v->addWidget(m_outer, 1);
    // The grid takes its rows once it stands in its place: each restyle on
    // the way there would lay every card out again.
    m_grid->setModel(m_model);
    m_grid->setModelColumn(0);

    connect(m_body, &CatalogueBody::actionTriggered, this, &SaleListPage::trigger);
    connect(m_model, &ListWindowModel::refreshed, this, &SaleListPage::showBody);
    connect(m_toggle, &ViewToggle::requested, this, [this](bool grid) {
        m_gridView = grid;
        m_toggle->showGrid(grid);
        showBody();
    });
    m_toggle->showGrid(true);
    redraw();
}

QWidget* SaleListPage::buildTitleBar()
{
    QHBoxLayout* h = nullptr;
    QWidget* bar = UiKit::headerBand(h);
    auto* title = new QLabel(m_texts.title);
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600; color: black;"));
    h->addWidget(title);
    h->addStretch(1);
    if (!m_texts.newButton.isEmpty()) {
        QPushButton* add = UiKit::accentButton(m_texts.newButton, Icons::Kind::Add);
        add->setObjectName(QStringLiteral("newButton"));
        connect(add, &QPushButton::clicked, this, [this] { createNew(); });
        h->addWidget(add);
    }
    return bar;
}

QWidget* SaleListPage::buildTotals()
{
    auto* band = new QWidget;
    auto* h = new QHBoxLayout(band);
    h->setContentsMargins(24, 16, 24, 8);
    h->setSpacing(16);
    for (int i = 0; i < 3; ++i) {
        auto* tile = new QFrame;
        tile->setObjectName(QStringLiteral("totalTile"));
        tile->setStyleSheet(QStringLiteral("QFrame#totalTile { background: white; border: 1px solid #E8E8E8; "
                                           "border-radius: 12px; }"));
        auto* t = new QHBoxLayout(tile);
        t->setContentsMargins(16, 12, 16, 12);
        t->setSpacing(12);
        auto* icon = new QLabel;
        icon->setFixedSize(44, 44);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(Icons::pixmap(m_texts.totalIcons.at(i), kTileColors[i], 24));
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px; border: none;")
                                .arg(Theme::rgba(kTileColors[i], 30)));
        t->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new QLabel(m_texts.totals.at(i));
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; border: none;").arg(Theme::muted.name()));
        texts->addWidget(label);
        m_totalValues.at(i) = new QLabel;
        m_totalValues.at(i)->setObjectName(QStringLiteral("totalValue%1").arg(i));
        texts->addWidget(m_totalValues.at(i));
        t->addLayout(texts, 1);
        h->addWidget(tile, 1);
    }
    return band;
}

QWidget* SaleListPage::buildHeader()
{
    auto* header = new QWidget;
    auto* h = new QHBoxLayout(header);
    h->setContentsMargins(24, 8, 24, 8);
    auto* section = new QLabel(m_texts.section);
    section->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600; color: #212121;"));
    h->addWidget(section);
    h->addStretch(1);
    m_toggle = new ViewToggle(this);
    m_toggle->setTooltips(QStringLiteral("Grid View (Ctrl+G)"), QStringLiteral("Table View (Ctrl+L)"));
    h->addWidget(m_toggle);
    m_search = UiKit::searchField(m_texts.searchHint, 400);
    m_search->setObjectName(QStringLiteral("searchField"));
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        setSearch(text);
        redraw();
    });
    h->addWidget(m_search);
    return header;
}

QWidget* SaleListPage::buildNoMatch()
{
    return EmptyState::noMatch(m_texts.noMatch, [this] { m_search->clear(); });
}

void SaleListPage::redraw()
{
    showTotals();
    showBody();
}

void SaleListPage::totalsArrived()
{
    showTotals();
    emit totalsShown();
}

void SaleListPage::showTotals()
{
    // Until the first read arrives the tiles stay blank; later reads replace
    // the figures shown, so a refresh never blinks them.
    if (!totalsRead() || !m_totalValues[0])
        return;
    const SaleListTotals& t = totals();
    m_totalValues[0]->setText(QString::number(t.count));
    m_totalValues[1]->setText(SaleListTexts::money(t.amount.toDouble()));
    m_totalValues[2]->setText(SaleListTexts::money(t.other.toDouble()));
    const QString value = QStringLiteral("font-size: 18px; font-weight: 700; border: none; color: %1;");
    for (int i = 0; i < 3; ++i)
        m_totalValues[i]->setStyleSheet(value.arg(i == 2 && t.warning ? Theme::warning.name() : QStringLiteral("#212121")));
    m_totalValues[2]->setProperty("warning", t.warning);
}

void SaleListPage::showBody()
{
    // The page opens as a grid: the table takes the rows when first shown,
    // sparing its header a section per row until then.
    if (!m_gridView && !m_table->model())
        m_table->setModel(m_model);
    m_outer->setCurrentIndex(sourceEmpty() ? 0 : 1);
    m_body->showFor(m_gridView);
}

QString SaleListPage::bodyShown() const
{
    if (m_outer->currentIndex() == 0)
        return QStringLiteral("empty");
    const QString shown = m_body->shown();
    return shown == QLatin1String("empty") ? QStringLiteral("noMatch") : shown;
}

void SaleListPage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The page takes the keys as it opens, so Ctrl+G and Ctrl+L work at once.
    if (!isAncestorOf(QApplication::focusWidget()))
        setFocus();
}

void SaleListPage::trigger(int row, int action)
{
    if (row >= 0 && row < m_model->rowCount())
        act(row, action);
}

QVariant SaleListPage::cell(int row, int column, int role) const
{
    return m_model->data(m_model->index(row, column), role);
}
