/*
 * Shows the journal as a filtered table under three totals. The filter values live in the
 * controller, not in the widgets: the search, type, period and range handlers write their choice
 * there and call redraw(). That method asks the controller for a condition, hands it to the list
 * model if it changed, and repaints totals, button texts and chips from the same state. The model
 * reports its reads through refreshed, on which showRows() picks the table or the empty page. A
 * change in the journal refreshes the model first and then takes the same redraw.
 */
#include "banking/ui/TransactionScreen.h"

#include "banking/QuickPeriods.h"
#include "banking/TransactionController.h"
#include "banking/ui/BankDisplay.h"
#include "banking/ui/DateRangeDialog.h"
#include "banking/ui/PeriodChips.h"
#include "banking/ui/TransactionReport.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "core/TextRuns.h"
#include "core/ShopCurrency.h"
#include "widgets/EmptyState.h"
#include "widgets/ListWindowModel.h"
#include "widgets/Icons.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Theme.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Each column's lambda in journalColumns() captures one of these values and decides by it what to
// render; the order on screen comes from the list returned there.
enum Column { Date, Type, Description, Amount, Info };

// The journal's columns over the rows the list window reads.
QList<ListColumn> journalColumns()
{
    const auto column = [](const char* heading, int which) {
        // The lambda gets the raw row and a role and decodes the row anew on each call, so nothing
        // is kept between cells.
        return ListColumn{QString::fromLatin1(heading), [which](const sql::Row& row, int role) -> QVariant {
                              const TransactionModel r = TransactionModel::fromMap(row);
                              // A row counts as incoming when cash_in is above zero as Money.
                              // Cash_in 1250 gives a green "+PKR1250.00" where the currency is
                              // PKR; otherwise cash_out is shown in red with a minus, also when
                              // both are zero. A row holding both shows just the incoming side
                              // here, while the details dialog lists both.
                              const bool in = Money::fromDouble(r.cash_in) > Money();
                              if (role == Qt::ForegroundRole) {
                                  if (which == Type)
                                      return TransactionScreen::typeColor(r.type);
                                  return which == Amount ? QVariant(in ? BankDisplay::green : BankDisplay::red) : QVariant();
                              }
                              if (role == Qt::DecorationRole && which == Info) {
                                  // Built at the first request and shared by the rows after that,
                                  // so painting doesn't make an icon per cell.
                                  static const QIcon info = Icons::icon(Icons::Kind::Info, Theme::muted, 18);
                                  return info;
                              }
                              if (role == Qt::ToolTipRole && which == Description)
                                  return r.entity_name;
                              if (role != Qt::DisplayRole)
                                  return {};
                              switch (which) {
                              case Date:
                                  return TransactionScreen::formatDate(r.date);
                              case Type:
                                  return r.type;
                              case Description:
                                  return isolated(r.entity_name); // stored English text that may hold a name
                              case Amount:
                                  // The sign follows from which side is filled, so it is set by
                                  // hand in front of the currency.
                                  return signedRun(in ? QString(QLatin1Char('+') + shopCurrency() + Money::fromDouble(r.cash_in).plain())
                                                      : QString(QLatin1Char('-') + shopCurrency() + Money::fromDouble(r.cash_out).plain()));
                              default:
                                  return {};
                              }
                          }};
    };
    return {column("Date", Date), column("Type", Type), column("Description", Description), column("Amount", Amount),
            column("", Info)};
}

} // namespace

// The controller must be obtainable from the Registry when the page is built, because its state is
// read right here. The closing redraw() uses the cards, buttons, chips, model and stack, so it has
// to stay after all of them are created.
TransactionScreen::TransactionScreen(QWidget* parent)
    : QWidget(parent)
    , m_journal(Registry::find<TransactionController>())
{
    ReloadNotice::follow(this, m_journal);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("Transaction History"), this);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    bar->addWidget(title);
    bar->addStretch();
    auto* report = new QPushButton(Icons::icon(Icons::Kind::Print, Qt::white), QStringLiteral("Generate Report"), this);
    report->setStyleSheet(Theme::accentButtonStyle());
    connect(report, &QPushButton::clicked, this, &TransactionScreen::generateTransactionReport);
    bar->addWidget(report);
    layout->addLayout(bar);

    auto* cards = new QHBoxLayout();
    // redraw() fills the cards by position: 0 is income, 1 expenses, 2 the net. A new order here
    // needs the same order there.
    for (const char* t : {"Total Income", "Total Expenses", "Net Balance"}) {
        auto* box = new QWidget(this);
        auto* v = new QVBoxLayout(box);
        v->addWidget(new QLabel(QString::fromLatin1(t), box));
        auto* value = new QLabel(box);
        v->addWidget(value);
        m_cards << value;
        cards->addWidget(box);
    }
    layout->addLayout(cards);

    auto* filters = new QHBoxLayout();
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search transactions..."));
    // A search still in force shows in the field.
    m_search->setText(m_journal->searchText);
    // Connected after the text is restored above: an earlier connection would run redraw() while
    // the buttons, the model and the stack don't exist yet.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_journal->searchText = text;
        redraw();
    });
    filters->addWidget(m_search, 1);
    // The button starts without a text; redraw() writes the chosen type on it.
    m_type = new QPushButton(Icons::icon(Icons::Kind::Filter, Theme::darkText), QString(), this);
    auto* menu = new QMenu(m_type);
    for (const QString& t : typeChoices())
        menu->addAction(t, this, [this, t] { setType(t); });
    m_type->setMenu(menu);
    filters->addWidget(m_type);
    m_range = new QPushButton(Icons::icon(Icons::Kind::Calendar, Theme::darkText), QString(), this);
    connect(m_range, &QPushButton::clicked, this, &TransactionScreen::showDateRangePicker);
    filters->addWidget(m_range);
    layout->addLayout(filters);
    m_chips = new PeriodChips(periodChoices(), this);
    connect(m_chips, &PeriodChips::picked, this, &TransactionScreen::handleTimeFilterSelection);
    layout->addWidget(m_chips);

    m_body = new QStackedWidget(this);
    // The empty state has to be added first: showRows() and shown() take index 0 as empty and
    // index 1 as the table.
    m_body->addWidget(new EmptyState(Icons::Kind::Receipt, QStringLiteral("No Transactions Found"),
                                     QStringLiteral("Try adjusting your filters or add new transactions"), m_body));
    m_model = new ListWindowModel(TransactionController::listQuery(), journalColumns(), this);
    // Rows may arrive or vanish with any read of the model, so the choice between table and empty
    // page is made again after each one.
    connect(m_model, &ListWindowModel::refreshed, this, &TransactionScreen::showRows);
    m_table = new QTableView(m_body);
    m_table->setModel(m_model);
    m_table->verticalHeader()->hide();
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // A click on any column opens the details, as just the row number is passed on. Clicks arrive
    // although selection is turned off.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& i) { showTransactionDetails(i.row()); });
    m_body->addWidget(m_table);
    layout->addWidget(m_body, 1);

    // A booking or a download keeps the view where it is; a new filter starts at the top.
    connect(m_journal, &TransactionController::transectionsChanged, this, [this] {
        // The refresh is needed because redraw() touches the model only when the filter changed. A
        // booking leaves the filter as it was, so without this line the totals would move while
        // the rows stayed old.
        m_model->refresh();
        redraw();
    });
    redraw();
}

// "All" has to stay last: showDateRangePicker() takes the first four entries by position.
const QStringList& TransactionScreen::periodChoices()
{
    static const QStringList choices = {QStringLiteral("Today"), QStringLiteral("This Week"), QStringLiteral("This Month"),
                                        QStringLiteral("This Year"), QStringLiteral("All")};
    return choices;
}

// The chosen word goes into the journal's selectedType unchanged and appears on the type button.
// These are not the rows' own types, which can be narrower, such as "customer payment" in
// typeColor().
const QStringList& TransactionScreen::typeChoices()
{
    static const QStringList choices = {QStringLiteral("All"),     QStringLiteral("Sale"),    QStringLiteral("Purchase"),
                                        QStringLiteral("Payment"), QStringLiteral("Expense"), QStringLiteral("Transfer")};
    return choices;
}

// The forms are tried in turn and the first valid one wins, so "2024-03-05T14:30:00.000" becomes
// "Mar 05, 2024". The C locale keeps month names English whatever the interface language.
QString TransactionScreen::formatDate(const QString& stored)
{
    QDateTime at = QDateTime::fromString(stored, Qt::ISODateWithMs);
    if (!at.isValid())
        at = QDateTime::fromString(stored, Qt::ISODate);
    if (!at.isValid()) {
        const QDate d = QDate::fromString(stored, Qt::ISODate);
        return d.isValid() ? QLocale::c().toString(d, QStringLiteral("MMM dd, yyyy")) : stored;
    }
    // The date is taken as written, without conversion to local time: a text ending in "Z" shows
    // its UTC day, which may differ from the local one around midnight.
    return QLocale::c().toString(at.date(), QStringLiteral("MMM dd, yyyy"));
}

// The sign is decided on the Money value and the amount is then written without it, so that it
// stands before the currency: -80.5 becomes 80.50 and then "-PKR80.50". Zero gets a plus.
QString TransactionScreen::signedAmount(double value)
{
    const Money m = Money::fromDouble(value);
    const Money abs = m < Money() ? -m : m;
    return (m < Money() ? QStringLiteral("-") : QStringLiteral("+")) + shopCurrency() + abs.plain();
}

// The type is lowercased before the lookup, so "Sale" and "sale" get the same color, and the keys
// in the table must be lowercase to be found. A type that isn't listed gets grey.
QColor TransactionScreen::typeColor(const QString& type)
{
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("sale"), QColor(0x1E, 0x88, 0xE5)},
        {QStringLiteral("customer payment"), QColor(0x43, 0xA0, 0x47)},
        {QStringLiteral("purchase"), QColor(0xFB, 0x8C, 0x00)},
        {QStringLiteral("supplier payment"), QColor(0xE5, 0x39, 0x35)},
        {QStringLiteral("expense"), QColor(0xF4, 0x51, 0x1E)},
        {QStringLiteral("cash management"), QColor(0x8E, 0x24, 0xAA)},
        {QStringLiteral("cash deposit"), QColor(0x00, 0x89, 0x7B)},
        {QStringLiteral("cash withdrawal"), QColor(0xE5, 0x39, 0x35)},
        {QStringLiteral("bank to bank"), QColor(0x39, 0x49, 0xAB)},
    };
    return colors.value(type.toLower(), QColor(0x75, 0x75, 0x75));
}

void TransactionScreen::handleTimeFilterSelection(const QString& period)
{
    // Taken once, so that the start is reckoned from the same moment that becomes the end.
    const QDateTime now = QDateTime::currentDateTime();
    m_journal->selectedPeriod = period;
    const auto start = QuickPeriods::start(period, now);
    m_journal->startDate = start;
    // A period without a start clears the end as well, which leaves no half-open range behind.
    m_journal->endDate = start ? std::optional(now) : std::nullopt;
    redraw();
}

void TransactionScreen::setType(const QString& type)
{
    m_journal->selectedType = type;
    redraw();
}

void TransactionScreen::showDateRangePicker()
{
    // The first four choices leave out "All"; the dialog gets "Last 30 Days" in its place.
    QStringList quick = periodChoices().mid(0, 4);
    quick << QStringLiteral("Last 30 Days");
    DateRangeDialog dialog(m_journal->startDate, m_journal->endDate, quick, this);
    // On cancel the journal keeps its old range, since the dialog's dates are copied over only
    // after it was accepted.
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_journal->startDate = dialog.pendingStart();
    m_journal->endDate = dialog.pendingEnd();
    redraw();
}

QStringList TransactionScreen::cardTexts() const
{
    QStringList out;
    for (QLabel* l : m_cards)
        out << l->text();
    return out;
}

QString TransactionScreen::shown() const
{
    return m_body->currentIndex() == 0 ? QStringLiteral("empty") : QStringLiteral("table");
}

int TransactionScreen::rowCount() const
{
    return m_model->rowCount();
}

void TransactionScreen::redraw()
{
    const MoneyCondition filter = m_journal->filterCondition();
    // The model gets a filter only when it differs from the last one given, so a redraw after a
    // booking doesn't send the view back to the top.
    if (filter != m_shownFilter) {
        m_shownFilter = filter;
        m_model->setFilter(filter.sql, filter.args);
    }
    // Read on each redraw, so also with each letter typed into the search field.
    const TransactionController::Totals totals = m_journal->totals();
    const Money income = totals.income;
    const Money expenses = totals.expenses;
    // Income 1250.00 and expenses 1330.50 give -80.50, shown as "-PKR80.50" in red. A net of
    // exactly zero is green, because only amounts below zero turn red.
    const Money net = income - expenses;
    m_cards.at(0)->setText(signedAmount(income.toDouble()));
    m_cards.at(1)->setText(signedAmount(expenses.toDouble()));
    m_cards.at(2)->setText(signedAmount(net.toDouble()));
    m_cards.at(0)->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #4CAF50;"));
    m_cards.at(1)->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: #F44336;"));
    m_cards.at(2)->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: %1;")
                                     .arg((net < Money() ? BankDisplay::red : BankDisplay::green).name()));
    // Type, range and period are written back from the controller, so the widgets show the filter
    // in force however it was set.
    m_type->setText(QStringLiteral("Type: ") + m_journal->selectedType);
    m_range->setText(PeriodChips::rangeText(m_journal->startDate, m_journal->endDate));
    m_chips->select(m_journal->selectedPeriod);
    // Called directly too, because an unchanged filter hands the model nothing new to read.
    showRows();
}

void TransactionScreen::showRows()
{
    m_body->setCurrentIndex(m_model->rowCount() == 0 ? 0 : 1);
}

void TransactionScreen::showTransactionDetails(int row)
{
    // A row the model can't supply comes back empty, and no dialog is opened for it.
    const sql::Row shown = BankDisplay::shownRow(m_model, row);
    if (shown.isEmpty())
        return;
    const TransactionModel r = TransactionModel::fromMap(shown);
    // The dialog lives on the stack and owns its labels, so they go with it on return; exec()
    // holds this method until it is closed.
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Transaction Details"));
    auto* v = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("Date"), new QLabel(formatDate(r.date), &dialog));
    form->addRow(QStringLiteral("Type"), new QLabel(r.type, &dialog));
    form->addRow(QStringLiteral("Description"), new QLabel(r.entity_name, &dialog));
    const Money in = Money::fromDouble(r.cash_in);
    const Money out = Money::fromDouble(r.cash_out);
    // Each side gets a line only when it is above zero, so a row may show one amount, both or
    // neither.
    if (in > Money()) {
        auto* l = new QLabel(shopCurrency() + in.plain(), &dialog);
        l->setStyleSheet(QStringLiteral("color: #4CAF50;"));
        form->addRow(QStringLiteral("Amount Received"), l);
    }
    if (out > Money()) {
        auto* l = new QLabel(shopCurrency() + out.plain(), &dialog);
        l->setStyleSheet(QStringLiteral("color: #F44336;"));
        form->addRow(QStringLiteral("Amount Paid"), l);
    }
    v->addLayout(form);
    v->addWidget(new QLabel(QStringLiteral("Notes:"), &dialog));
    // The same text as the description above, wrapped here so that a long one can be read whole.
    auto* notes = new QLabel(r.entity_name, &dialog);
    notes->setWordWrap(true);
    notes->setStyleSheet(QStringLiteral("background: #F5F5F5; padding: 8px;"));
    v->addWidget(notes);
    auto* close = new QPushButton(QStringLiteral("Close"), &dialog);
    connect(close, &QPushButton::clicked, &dialog, &QDialog::accept);
    v->addWidget(close);
    dialog.exec();
}

void TransactionScreen::generateTransactionReport()
{
    TransactionReport::generate(*m_journal, this);
}
