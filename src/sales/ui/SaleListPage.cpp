/*
 * Sets up the generic list page for sales and returns: a table, a grid of cards, and a band of
 * three totals above them. build() hands the model, the delegates and the texts to ListPage, then
 * adds what is special here. Figures come back from the model through figuresRead to showTotals(),
 * and a pressed action goes from its record key to a row and through trigger() to the subclass's
 * act(). The model is there only after build(), so cell() and trigger() must not be called
 * earlier.
 */
#include "sales/ui/SaleListPage.h"

#include "sales/SaleListTexts.h"
#include "widgets/Theme.h"
#include "widgets/UiKit.h"
#include "widgets/ViewToggle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One colour for each tile, in the order of the totals; buildTotals() indexes it with 0 to 2.
const QColor kTileColors[] = {Theme::info, Theme::accent, Theme::warning};

} // namespace

// The limits themselves belong to the smaller grid: 1600 gives three columns and 1601 four, 1200
// gives two and 1201 three.
int SaleListPage::gridColumns(int windowWidth)
{
    return windowWidth > 1600 ? 4 : windowWidth > 1200 ? 3 : 2;
}

SaleListPage::SaleListPage(Texts texts, QWidget* parent)
    : ListPage(parent)
    , m_texts(std::move(texts))
{
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("saleListPage"));
    setStyleSheet(QStringLiteral("QWidget#saleListPage { background: #F5F7FA; }"));
}

void SaleListPage::build(const ListQuery& query, QList<ListColumn> columns, const SaleListSums& sums,
                         QList<ListButton> rowButtons, int rowTap, int cardTap)
{
    // Kept for showTotals(), which needs it each time figures arrive.
    m_warns = sums.warns;
    ListPage::Texts texts{m_texts.title, m_texts.searchHint, m_texts.emptyIcon, m_texts.emptyLine, m_texts.emptyHint,
                          m_texts.noMatch, m_texts.section, m_texts.emptyButton};
    ListPage::Shape shape;
    shape.shares = m_texts.shares;
    // The second argument is the index of the last column: with six headings it is 5.
    shape.rowDelegate = new SaleRowDelegate(rowTap, int(m_texts.headings.size()) - 1, std::move(rowButtons), this);
    Grid cards;
    // The card is asked for by row when the delegate needs it, and card() is virtual, so the
    // subclass decides what it holds.
    cards.delegate = new SaleCardDelegate(cardTap, [this](int row) { return card(row); }, this);
    // Measures the window, not the page, and does so at each call, so the answer follows a resized
    // window.
    cards.columns = [this] { return gridColumns(window()->width()); };
    cards.aspectRatio = [] { return 1.5; };
    cards.first = true;
    cards.tableWaits = true;
    shape.grid = cards;
    shape.searchWidth = 400;
    // Comes before the rest because viewToggle(), headerRow() and model() are used from here on.
    ListPage::build(new SaleListModel(query, std::move(columns), this), std::move(texts), std::move(shape));
    viewToggle()->setTooltips(QStringLiteral("Grid View (Ctrl+G)"), QStringLiteral("Table View (Ctrl+L)"));
    if (!m_texts.newButton.isEmpty()) {
        QPushButton* add = UiKit::accentButton(m_texts.newButton, Icons::Kind::Add);
        add->setObjectName(QStringLiteral("newButton"));
        connect(add, &QPushButton::clicked, this, [this] { createNew(); });
        headerRow()->addWidget(add);
    }
    connect(this, &ListPage::createRequested, this, [this] { createNew(); });
    insertAboveList(buildTotals());
    // The action carries the record's key, and its row is looked up only now, as rows can move
    // when the list is refreshed.
    connect(this, &ListPage::actionTriggered, this,
            [this](const QVariant& key, int action) { trigger(model()->rowOfKey(key), action); });
    // Connected before the figures are asked for, so that even an immediate answer reaches
    // showTotals().
    connect(model(), &ListWindowModel::figuresRead, this, &SaleListPage::showTotals);
    model()->setFigures(SaleListView::figures(sums));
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
        // The radius is half of the 44 pixel label, which makes the background a circle.
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 22px; border: none;")
                                .arg(Theme::rgba(kTileColors[i], 30)));
        t->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* label = new QLabel(m_texts.totals.at(i));
        label->setStyleSheet(QStringLiteral("color: %1; font-size: 13px; border: none;").arg(Theme::muted.name()));
        texts->addWidget(label);
        // Made without text and filled by showTotals(): 0 holds the count, 1 the amount, 2 the
        // other sum.
        m_totalValues.at(i) = new QLabel;
        m_totalValues.at(i)->setObjectName(QStringLiteral("totalValue%1").arg(i));
        texts->addWidget(m_totalValues.at(i));
        t->addLayout(texts, 1);
        h->addWidget(tile, 1);
    }
    return band;
}

void SaleListPage::showTotals()
{
    const SaleListTotals t = SaleListTotals::of(model()->figures(), m_warns);
    m_totalValues[0]->setText(QString::number(t.count));
    m_totalValues[1]->setText(SaleListTexts::money(t.amount.toDouble()));
    m_totalValues[2]->setText(SaleListTexts::money(t.other.toDouble()));
    const QString value = QStringLiteral("font-size: 18px; font-weight: 700; border: none; color: %1;");
    // All three are styled again each time, so the third loses its warning colour once the warning
    // ends. The first two never take it.
    for (int i = 0; i < 3; ++i)
        m_totalValues[i]->setStyleSheet(value.arg(i == 2 && t.warning ? Theme::warning.name() : QStringLiteral("#212121")));
    m_totalValues[2]->setProperty("warning", t.warning);
    // Sent last, so a listener finds the texts and colours already in place.
    emit totalsShown();
}

// A row outside the model is ignored, which keeps act() from reading a record that is not there.
void SaleListPage::trigger(int row, int action)
{
    if (row >= 0 && row < model()->rowCount())
        act(row, action);
}

// Asks the model itself, so it answers the same whether the table or the grid is showing.
QVariant SaleListPage::cell(int row, int column, int role) const
{
    return model()->data(model()->index(row, column), role);
}
