/*
 * Shows the cash book from a controller that holds the filter and a list model that reads the
 * matching rows. A chip, the date dialog or the search field writes to the controller; on its
 * cashFlowsChanged signal the page hands a changed condition to the model, or refreshes the model
 * when the condition is the same. The model answers with two signals: figuresRead fills the three
 * total cards, and refreshed picks the page to show. The closing balances, range text and selected
 * chip come straight from the controller in redraw(). As the filter lives in the controller, a new
 * page starts with the one still in force.
 */
#include "banking/ui/CashFlowScreen.h"

#include "banking/CashFlowController.h"
#include "banking/QuickPeriods.h"
#include "banking/ui/BankDisplay.h"
#include "banking/ui/CashFlowReport.h"
#include "banking/ui/DateRangeDialog.h"
#include "banking/ui/MoneyTile.h"
#include "banking/ui/PeriodChips.h"
#include "core/Registry.h"
#include "core/TextRuns.h"
#include "widgets/EmptyState.h"
#include "widgets/ListWindowModel.h"
#include "widgets/Icons.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// These values are also the column positions in the table: cashColumns() has to list its columns
// in this order, since the header setup and the click handler compare a section's number with
// Delete.
enum Column { When, Description, In, Out, Balance, Delete };

// The cash book's columns over the rows the list window reads.
QList<ListColumn> cashColumns()
{
    // Builds one column whose function answers for every role. It keeps its own copy of the column
    // number and decodes the row again at each call, so it holds no state between rows.
    const auto column = [](const char* heading, int which) {
        return ListColumn{QString::fromLatin1(heading), [which](const sql::Row& row, int role) -> QVariant {
                              const CashFlowModel r = CashFlowModel::fromJson(row);
                              if (role == Qt::ForegroundRole) {
                                  if (which == In)
                                      return BankDisplay::green;
                                  // An invalid QVariant leaves the view's own text colour in
                                  // place.
                                  return which == Out || which == Delete ? QVariant(BankDisplay::red) : QVariant();
                              }
                              if (role == Qt::DecorationRole && which == Delete) {
                                  // Made once, at the first bin drawn, because the view asks for
                                  // this role again on each repaint.
                                  static const QIcon bin = Icons::icon(Icons::Kind::Delete, BankDisplay::red, 18);
                                  return bin;
                              }
                              if (role == Qt::ToolTipRole && which == Description)
                                  return r.description;
                              if (role != Qt::DisplayRole)
                                  return {};
                              const Money in = Money::fromDouble(r.cash_in);
                              const Money out = Money::fromDouble(r.cash_out);
                              switch (which) {
                              case When:
                                  return QString(r.formattedDate() + QStringLiteral(" - ") + r.time);
                              case Description:
                                  return isolated(r.description); // stored English text that may hold a name
                              case In:
                                  // A movement normally fills one side: with 250 in and 0 out,
                                  // this column reads 250 and the next one "-".
                                  return in > Money() ? BankDisplay::plain(in) : QStringLiteral("-");
                              case Out:
                                  return out > Money() ? BankDisplay::plain(out) : QStringLiteral("-");
                              case Balance:
                                  return BankDisplay::plain(Money::fromDouble(r.cash_in_hand));
                              default:
                                  return {};
                              }
                          }};
    };
    return {column("Date & Time", When), column("Description", Description), column("Cash In", In),
            column("Cash Out", Out),     column("Balance", Balance),         column("", Delete)};
}

} // namespace

namespace {

// Makes a tile and appends its value label to the given list. The labels are later found by
// position alone, so the order of the calls decides which figure lands in which tile.
QFrame* valueBox(const QString& title, QList<QLabel*>& values, QWidget* parent)
{
    QLabel* value = nullptr;
    QFrame* box = moneyTile(title, value, parent);
    values << value;
    return box;
}

} // namespace

CashFlowScreen::CashFlowScreen(QWidget* parent)
    : QWidget(parent)
    , m_flows(Registry::find<CashFlowController>())
{
    ReloadNotice::follow(this, m_flows);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildAppBar());

    auto* cards = new QHBoxLayout();
    // This order gives m_cards its positions: 0 for cash in, 1 for cash out, 2 for the net.
    // showTotals() relies on it.
    for (const char* t : {"Total Cash In", "Total Cash Out", "Net Flow"})
        cards->addWidget(valueBox(QString::fromLatin1(t), m_cards, this));
    layout->addLayout(cards);

    auto* heading = new QLabel(QStringLiteral("Closing Balances"), this);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(heading);
    auto* tiles = new QHBoxLayout();
    // Must stay in step with the four keys in redraw(), which fills the tiles by position.
    for (const char* t : {"Today", "Yesterday", "This Month", "This Year"})
        tiles->addWidget(valueBox(QString::fromLatin1(t), m_tiles, this));
    layout->addLayout(tiles);

    m_range = new QPushButton(Icons::icon(Icons::Kind::Calendar, Theme::darkText), QString(), this);
    connect(m_range, &QPushButton::clicked, this, &CashFlowScreen::showDateRangePicker);
    layout->addWidget(m_range);
    m_chips = new PeriodChips(quickLabels(), this);
    connect(m_chips, &PeriodChips::picked, this, &CashFlowScreen::handleTimeFilterSelection);
    layout->addWidget(m_chips);

    // The order in which pages are added fixes their index: 0 empty, 1 loading, 2 table.
    // showRows() and shown() both count on these numbers.
    m_body = new QStackedWidget(this);
    m_body->addWidget(new EmptyState(Icons::Kind::MoneyOff, QStringLiteral("No Cash Flows Found"),
                                     QStringLiteral("Try adjusting your filters or add new cash flows"), m_body));
    m_body->addWidget(new QLabel(QStringLiteral("Loading..."), m_body));
    m_model = new ListWindowModel(CashFlowController::listQuery(), cashColumns(), this);
    // The totals are summed aside over the rows the list lets through.
    connect(m_model, &ListWindowModel::figuresRead, this, &CashFlowScreen::showTotals);
    m_model->setFigures(CashFlowController::totalsFigures());
    // Hands over a filter the controller still holds from before, ahead of the table's first look
    // at the model. If the condition equals the blank one m_shownFilter starts with, nothing is
    // set.
    showFilter();
    m_table = new QTableView(m_body);
    // The model goes in before the header modes below, since a section has to exist before it can
    // be given a resize mode of its own.
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setMouseTracking(true);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A fixed width: fitting it to its contents would read a thousand rows.
    m_table->horizontalHeader()->setSectionResizeMode(Delete, QHeaderView::Fixed);
    m_table->horizontalHeader()->resizeSection(Delete, 40);
    // A click on the bin deletes straight away, with no question asked; a click on any other
    // column opens the details.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (i.column() == Delete)
            deleteRow(i.row());
        else
            showCashFlowDetails(i.row());
    });
    m_body->addWidget(m_table);
    layout->addWidget(m_body, 1);

    connect(m_flows, &CashFlowController::loadFailed, this, [this] {
        MessageBar::show(this, QStringLiteral("Error"), QStringLiteral("Failed to load cash flows"), BankDisplay::red);
    });
    // The figures are read when the page opens (the rows as they come into
    // view), before the page listens, so it is drawn once.
    m_flows->keepReload(m_flows->reloadLists());
    // A new filter shows its rows from the top; a booking or a push keeps the
    // view where it is.
    connect(m_flows, &CashFlowController::cashFlowsChanged, this, [this] {
        // A changed condition has already gone to the model inside showFilter(), so refresh() is
        // needed only when the condition stayed the same and the rows behind it may have moved.
        if (!showFilter())
            m_model->refresh();
        redraw();
    });
    // Updates only the range text, chip, tiles and page. The list itself gets a new condition when
    // cashFlowsChanged arrives, not here.
    connect(m_flows, &CashFlowController::filtersChanged, this, &CashFlowScreen::redraw);
    connect(m_model, &ListWindowModel::refreshed, this, &CashFlowScreen::showRows);
    connect(m_flows, &CashFlowController::loadingChanged, this, &CashFlowScreen::redraw);
    // These two colours never change, so they are set once; the net card's colour depends on its
    // sign and is set in showTotals().
    m_cards.at(0)->setStyleSheet(QStringLiteral("font-weight: bold; color: #4CAF50;"));
    m_cards.at(1)->setStyleSheet(QStringLiteral("font-weight: bold; color: #F44336;"));
    // The reload above ran before the signals were connected, so the first drawing has to be asked
    // for by hand.
    redraw();
}

// The labels serve as keys as well as captions: a picked one comes back to
// handleTimeFilterSelection(), which compares it with "All" and looks up the others in
// QuickPeriods. "All" has to stay last, because the date dialog takes the first four.
const QStringList& CashFlowScreen::quickLabels()
{
    static const QStringList labels = {QStringLiteral("Today"), QStringLiteral("This Week"), QStringLiteral("This Month"),
                                       QStringLiteral("This Year"), QStringLiteral("All")};
    return labels;
}

// Builds the title, the search field with its close button, and the group of normal actions. All
// four members must exist before setSearching() runs at the end, as it shows or hides each of
// them.
QWidget* CashFlowScreen::buildAppBar()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    m_title = new QLabel(QStringLiteral("Cash Flow"), bar);
    m_title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    h->addWidget(m_title);
    m_search = new QLineEdit(bar);
    m_search->setPlaceholderText(QStringLiteral("Search cash flows..."));
    m_search->setClearButtonEnabled(true);
    // A search still in force shows in the field.
    m_search->setText(m_flows->searchText());
    // Connected after the text is restored, so opening the page does not send the old search to
    // the controller as if it had just been typed.
    connect(m_search, &QLineEdit::textChanged, m_flows, &CashFlowController::setSearchText);
    h->addWidget(m_search, 1);
    auto* close = new QToolButton(bar);
    m_close = close;
    close->setIcon(Icons::icon(Icons::Kind::Close, Theme::darkText));
    close->setToolTip(QStringLiteral("Close"));
    connect(close, &QToolButton::clicked, this, [this] { setSearching(false); });
    h->addWidget(close);

    m_normalActions = new QWidget(bar);
    auto* a = new QHBoxLayout(m_normalActions);
    a->setContentsMargins(0, 0, 0, 0);
    const auto action = [&](Icons::Kind icon, const char* tip, auto fn) {
        auto* b = new QToolButton(m_normalActions);
        b->setIcon(Icons::icon(icon, Theme::darkText));
        b->setToolTip(QString::fromLatin1(tip));
        connect(b, &QToolButton::clicked, this, fn);
        a->addWidget(b);
    };
    action(Icons::Kind::Search, "Search", [this] { setSearching(true); });
    // The field is emptied by hand because the controller's search text is copied into it only
    // when the bar is built; otherwise an old search could still stand there after the filters are
    // reset.
    action(Icons::Kind::Sync, "Refresh", [this] {
        m_search->clear();
        m_flows->resetFilters();
        m_flows->keepReload(m_flows->reloadLists());
    });
    action(Icons::Kind::Print, "Print", [this] { generateCashFlowReport(); });
    h->addWidget(m_normalActions);
    // Opens in search mode when a search is still in force, so the user can see why rows are left
    // out.
    setSearching(!m_flows->searchText().isEmpty());
    return bar;
}

void CashFlowScreen::setSearching(bool searching)
{
    // Search mode shows the field and its close icon in place of the title.
    m_title->setVisible(!searching);
    m_normalActions->setVisible(!searching);
    m_search->setVisible(searching);
    m_close->setVisible(searching);
    // Leaving search mode also ends the search: clearing a field that holds text fires
    // textChanged, which passes the empty text to the controller.
    if (searching)
        m_search->setFocus();
    else
        m_search->clear();
}

QAbstractTableModel* CashFlowScreen::model() const
{
    return m_model;
}

// Compares the controller's condition, both its SQL and its arguments, with the one last handed
// over. The result tells the caller whether the model has just been given a new filter.
bool CashFlowScreen::showFilter()
{
    const MoneyCondition c = m_flows->filterCondition();
    if (c == m_shownFilter)
        return false;
    m_shownFilter = c;
    m_model->setFilter(c.sql, c.args);
    return true;
}

// Writes the label and both dates first and applies them with a single filterCashFlows() at the
// end, so the list is not asked for a half-set range.
void CashFlowScreen::handleTimeFilterSelection(const QString& label)
{
    const QDateTime now = QDateTime::currentDateTime();
    m_flows->setSelectedTimeFilter(label);
    // "All" removes both ends of the range. Any other known label runs from its start up to this
    // moment, not to the end of the day: picked at 14:30, the range ends at 14:30. A label
    // QuickPeriods doesn't know leaves the dates as they were.
    if (label == QLatin1String("All")) {
        m_flows->setStartDate(std::nullopt);
        m_flows->setEndDate(std::nullopt);
    } else if (const auto start = QuickPeriods::start(label, now)) {
        m_flows->setStartDate(*start);
        m_flows->setEndDate(now);
    }
    m_flows->filterCashFlows();
}

void CashFlowScreen::showDateRangePicker()
{
    // Gets the four labels before "All", as that one stands for no range. Nothing is written to
    // the controller until the dialog is accepted, so a cancel leaves the filter untouched.
    DateRangeDialog dialog(m_flows->startDate(), m_flows->endDate(), quickLabels().mid(0, 4), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_flows->setStartDate(dialog.pendingStart());
    m_flows->setEndDate(dialog.pendingEnd());
    // A label outside quickLabels(), so a range picked by hand does not pass for one of the quick
    // periods.
    m_flows->setSelectedTimeFilter(QStringLiteral("Custom"));
    m_flows->filterCashFlows();
}

QString CashFlowScreen::selectedChip() const
{
    return m_chips->selected();
}

QStringList CashFlowScreen::cardTexts() const
{
    QStringList out;
    for (QLabel* l : m_cards + m_tiles)
        out << l->text();
    return out;
}

QString CashFlowScreen::shown() const
{
    // Indexed by page, in the order the constructor adds them to m_body.
    static const char* names[] = {"empty", "loading", "table"};
    return QString::fromLatin1(names[m_body->currentIndex()]);
}

// Runs when the model has read its figures, which cover the rows the filter lets through and not
// just those scrolled into view. The net is worked out in Money: 500 in and 650 out gives -150 in
// red, while a net of zero stays green.
void CashFlowScreen::showTotals()
{
    const CashFlowController::Totals totals = CashFlowController::totalsOf(m_model->figures());
    const Money net = totals.in - totals.out;
    m_cards.at(0)->setText(BankDisplay::plain(totals.in));
    m_cards.at(1)->setText(BankDisplay::plain(totals.out));
    m_cards.at(2)->setText(BankDisplay::plain(net));
    // A style sheet set again re-polishes the label: only when the colour changes.
    const QString netStyle = QStringLiteral("font-weight: bold; color: %1;")
                                 .arg((net < Money() ? BankDisplay::red : BankDisplay::green).name());
    if (m_cards.at(2)->styleSheet() != netStyle)
        m_cards.at(2)->setStyleSheet(netStyle);
}

// Copies the controller's state into the tiles, range button and chips. The total cards are left
// alone, since their figures come from the model through showTotals().
void CashFlowScreen::redraw()
{
    const QMap<QString, double>& balances = m_flows->periodBalances();
    const char* keys[] = {"today", "yesterday", "monthly", "yearly"};
    // A period the controller has no balance for shows as zero.
    for (int i = 0; i < 4; ++i)
        m_tiles.at(i)->setText(BankDisplay::plain(Money::fromDouble(balances.value(QString::fromLatin1(keys[i]), 0.0))));
    m_range->setText(PeriodChips::rangeText(m_flows->startDate(), m_flows->endDate()));
    m_chips->select(m_flows->selectedTimeFilter());
    showRows();
}

void CashFlowScreen::showRows()
{
    // Loading wins over everything: rows already held stay hidden until it ends. After that one
    // row is enough for the table, and none brings up the empty state.
    m_body->setCurrentIndex(m_flows->isLoading() ? 1 : m_model->rowCount() ? 2 : 0);
}

// Shows one row in a modal dialog. The row is decoded into a copy before the dialog opens, so a
// list refresh meanwhile does not alter what is being read.
void CashFlowScreen::showCashFlowDetails(int row)
{
    const sql::Row shown = BankDisplay::shownRow(m_model, row);
    // No row can be had at that place, so there is nothing to show and no message is given.
    if (shown.isEmpty())
        return;
    const CashFlowModel r = CashFlowModel::fromJson(shown);
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Cash Flow Details"));
    auto* v = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("Date"), new QLabel(r.formattedDate() + QStringLiteral(" - ") + r.time, &dialog));
    const Money in = Money::fromDouble(r.cash_in);
    const Money out = Money::fromDouble(r.cash_out);
    // Only a side above zero gets a line: a row with 250 in and 0 out shows Cash In and leaves
    // Cash Out away.
    if (in > Money()) {
        auto* l = new QLabel(BankDisplay::plain(in), &dialog);
        l->setStyleSheet(QStringLiteral("color: #4CAF50;"));
        form->addRow(QStringLiteral("Cash In"), l);
    }
    if (out > Money()) {
        auto* l = new QLabel(BankDisplay::plain(out), &dialog);
        l->setStyleSheet(QStringLiteral("color: #F44336;"));
        form->addRow(QStringLiteral("Cash Out"), l);
    }
    form->addRow(QStringLiteral("Cash In Hand"), new QLabel(BankDisplay::plain(Money::fromDouble(r.cash_in_hand)), &dialog));
    v->addLayout(form);
    v->addWidget(new QLabel(QStringLiteral("Description:"), &dialog));
    auto* description = new QLabel(r.description, &dialog);
    description->setWordWrap(true);
    description->setStyleSheet(QStringLiteral("background: #F5F5F5; padding: 8px;"));
    v->addWidget(description);
    auto* close = new QPushButton(QStringLiteral("Close"), &dialog);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    v->addWidget(close);
    dialog.exec();
}

void CashFlowScreen::deleteRow(int row)
{
    // The row under the pointer, by its id: the list may move after it.
    const sql::Row shown = BankDisplay::shownRow(m_model, row);
    // An empty row stops the test before the controller is called and ends in the same error
    // message as a refused delete. The table is not touched here; it follows the controller's
    // cashFlowsChanged.
    if (!shown.isEmpty() && m_flows->softDeleteCashFlow(CashFlowModel::fromJson(shown).id))
        MessageBar::show(this, QStringLiteral("Success"), QStringLiteral("Cash flow deleted"), BankDisplay::green);
    else
        MessageBar::show(this, QStringLiteral("Error"), QStringLiteral("Failed to delete cash flow"), BankDisplay::red);
}

void CashFlowScreen::generateCashFlowReport()
{
    // The report takes its filter from the same controller as the list, so it prints the rows the
    // page is narrowed to.
    CashFlowReport::generate(*m_flows, this);
}
