/*
 * Shows one bank account's ledger as a paged table with a summary, a date filter and a dialog for
 * a single entry. The controller comes from the registry and holds the account and date bounds in
 * force, while the screen keeps its own account id to compare with. When the controller signals
 * ledgersChanged, redraw() passes its condition to the list model. The model answers through
 * showRows() for the list and showTotals() for credits and debits, which arrive separately. The
 * printed report is made from the same controller, so it follows the same filter.
 */
#include "banking/ui/BankLedgerScreen.h"

#include "banking/BankLedgerController.h"
#include "banking/BankLedgerFlow.h"
#include "banking/MoneyDates.h"
#include "banking/ui/BankDisplay.h"
#include "banking/ui/BankLedgerReport.h"
#include "banking/ui/BankSyncStatusWidgets.h"
#include "banking/ui/MoneyTile.h"
#include "core/Registry.h"
#include "core/TextRuns.h"
#include "widgets/EmptyState.h"
#include "widgets/Icons.h"
#include "widgets/ListWindowModel.h"
#include "widgets/Navigation.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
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
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Written by pickDate() and parsed by apply(): both have to use the same pattern, or apply() would
// find no valid date.
const QString kPicked = QStringLiteral("dd-MM-yyyy");

QString dayText(const QString& stored)
{
    // A date that cannot be parsed is shown as stored rather than left blank.
    const QDate d = MoneyDates::parseDay(stored);
    return d.isValid() ? QLocale::c().toString(d, QStringLiteral("dd MMM yyyy")) : stored;
}

QColor flowColor(const BankLedgerModel& row)
{
    return BankLedgerFlow::isIn(row) ? BankDisplay::green : BankDisplay::red;
}

// The history's three columns: the direction's arrow, the description over
// the day and time, the signed amount over the balance after it.
QList<ListColumn> historyColumns()
{
    // The three columns share one function that captures its column number. It runs per cell and
    // role, so it should stay cheap.
    const auto column = [](int which) {
        return ListColumn{QString(), [which](const sql::Row& row, int role) -> QVariant {
                              const BankLedgerModel r = BankLedgerModel::fromJson(row);
                              // An empty QVariant leaves the description in the view's normal text
                              // colour; the arrow and the amount are green for money in and red
                              // for money out.
                              if (role == Qt::ForegroundRole)
                                  return which == 1 ? QVariant() : QVariant(flowColor(r));
                              if (role == Qt::TextAlignmentRole && which == 2)
                                  return int(Qt::AlignRight | Qt::AlignVCenter);
                              // The cell shows only the first line of the description, so the
                              // tooltip carries the full text.
                              if (role == Qt::ToolTipRole && which == 1)
                                  return r.description;
                              // Roles not answered here, such as font or icon, get no value and
                              // the view falls back to its defaults.
                              if (role != Qt::DisplayRole)
                                  return {};
                              if (which == 0)
                                  return BankLedgerFlow::isIn(r) ? QStringLiteral("↓") : QStringLiteral("↑");
                              // Cutting the description at its first line break keeps the cell at
                              // two lines, as the fixed row height set in buildHistory() expects.
                              if (which == 1)
                                  return QString(r.description.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n')
                                                 + dayText(r.transaction_date) + QStringLiteral(" • ") + r.transaction_time);
                              // The balance is the one stored with the entry, not a sum over the
                              // rows in view, so a date filter does not change it.
                              return QString(signedRun(BankLedgerFlow::signedText(r)) + QStringLiteral("\nBalance: ")
                                             + Money::fromDouble(r.balance).plain());
                          }};
    };
    return {column(0), column(1), column(2)};
}

} // namespace

BankLedgerScreen::BankLedgerScreen(qint64 bankId, const QString& bankName, Money balance, QWidget* parent)
    : QWidget(parent)
    , m_ledger(Registry::find<BankLedgerController>())
    , m_bankId(bankId)
    , m_bankName(bankName)
    , m_openingBalance(balance)
{
    ReloadNotice::follow(this, m_ledger);
    auto* layout = new QVBoxLayout(this);
    // The build methods create the labels, fields and model that the slots write to, so they run
    // before ledgersChanged is connected and before the first fetch.
    layout->addWidget(buildTopBar());
    layout->addWidget(buildSummary());
    layout->addWidget(buildFilter());

    m_body = new QStackedWidget(this);
    m_empty = new EmptyState(Icons::Kind::Wallet, QStringLiteral("No transactions found"), QString(), m_body);
    // The notice has to be added first and the history second: showRows() and emptyTexts() rely on
    // the notice being page 0 and the history page 1.
    m_body->addWidget(m_empty);

    m_body->addWidget(buildHistory());
    layout->addWidget(m_body, 1);

    // A failed sync shows in the sync pill of the top bar, as on the other pages.
    connect(m_ledger, &BankLedgerController::ledgersChanged, this, &BankLedgerScreen::redraw);
    // Comes after the connection above, so that a ledgersChanged emitted by the fetch reaches
    // redraw(), the place where the model gets its filter.
    m_ledger->keepReload(m_ledger->fetchLedgerByBankId(bankId));
    // Rows left pending offline go up now, and other devices' rows come down,
    // rather than waiting for the next bank booking.
    m_ledger->uploadPendingBanksViaSocket();
    m_ledger->syncBankLedgersWithServer();
}

QWidget* BankLedgerScreen::buildTopBar()
{
    auto* bar = new QWidget(this);
    auto* h = new QHBoxLayout(bar);
    auto* back = new QToolButton(bar);
    back->setIcon(Icons::icon(Icons::Kind::Back, Theme::darkText));
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] { Navigation::leave(this); });
    h->addWidget(back);
    auto* title = new QLabel(m_bankName + QStringLiteral(" Ledger"), bar);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    h->addWidget(title);
    h->addStretch();

    // A local copy of the pointer lets the callback below capture the controller alone and not the
    // screen.
    auto* ledger = m_ledger;
    auto* sync = new BankLedgerSyncStatusWidget([ledger] { ledger->syncBankLedgersWithServer(); }, m_bankId, bar);
    h->addWidget(sync);

    auto* print = new QToolButton(bar);
    print->setIcon(Icons::icon(Icons::Kind::Print, Theme::darkText));
    print->setToolTip(QStringLiteral("Print Report"));
    connect(print, &QToolButton::clicked, this, &BankLedgerScreen::generateLedgerReport);
    h->addWidget(print);

    auto* more = new QToolButton(bar);
    more->setText(QStringLiteral("⋮"));
    // The button has no action of its own, so a plain click opens the menu at once.
    more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(more);
    menu->addAction(QStringLiteral("Refresh Data"), this, &BankLedgerScreen::refresh);
    // Nothing to export yet: shown, but not offered.
    menu->addAction(QStringLiteral("Export as CSV"))->setEnabled(false);
    more->setMenu(menu);
    h->addWidget(more);
    return bar;
}

QWidget* BankLedgerScreen::buildSummary()
{
    auto* card = new QWidget(this);
    auto* v = new QVBoxLayout(card);
    auto* title = new QLabel(QStringLiteral("Account Summary"), card);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(title);
    auto* h = new QHBoxLayout();
    // moneyTile() hands back the value label through its second argument; the lines below and
    // showTotals() write to these labels.
    h->addWidget(moneyTile(QStringLiteral("Current Balance"), m_balance, card));
    h->addWidget(moneyTile(QStringLiteral("Total Credits"), m_credits, card));
    h->addWidget(moneyTile(QStringLiteral("Total Debits"), m_debits, card));
    v->addLayout(h);
    m_balance->setText(BankDisplay::plain(m_openingBalance));
    // setStyleSheet() replaces the whole text, so the colour is appended to the style the tile
    // already has. A balance of zero counts as green here, unlike in BankDisplay::balanceColor(),
    // where it is grey.
    m_balance->setStyleSheet(m_balance->styleSheet() + QStringLiteral("color: %1;").arg(
                                 (m_openingBalance < Money() ? BankDisplay::red : BankDisplay::green).name()));
    m_credits->setStyleSheet(m_credits->styleSheet() + QStringLiteral("color: #4CAF50;"));
    m_debits->setStyleSheet(m_debits->styleSheet() + QStringLiteral("color: #F44336;"));
    return card;
}

QWidget* BankLedgerScreen::buildHistory()
{
    // A heading with the row count over the rows, read a page at a time.
    auto* page = new QWidget(m_body);
    auto* layout = new QVBoxLayout(page);
    auto* head = new QHBoxLayout();
    auto* title = new QLabel(QStringLiteral("Transaction History"), page);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    head->addWidget(title);
    head->addStretch();
    m_count = new QLabel(page);
    head->addWidget(m_count);
    layout->addLayout(head);
    // Starts with the bare list query; the account and the dates come in later as a filter from
    // redraw().
    m_model = new ListWindowModel(BankLedgerController::listQuery(), historyColumns(), this);
    // The number of rows can change whenever the model has read again, so the choice between
    // notice and history is made anew each time.
    connect(m_model, &ListWindowModel::refreshed, this, &BankLedgerScreen::showRows);
    // A long ledger's sums are read aside, with its rows.
    connect(m_model, &ListWindowModel::figuresRead, this, &BankLedgerScreen::showTotals);
    // Tells the model which sums to read; they come back through figuresRead and are taken apart
    // in showTotals().
    m_model->setFigures(BankLedgerFlow::totalsSql());
    m_history = new QTableView(page);
    // Set before the rows come, so that a long ledger's rows are not resized one by one.
    m_history->verticalHeader()->setDefaultSectionSize(56);
    m_history->setModel(m_model);
    m_history->horizontalHeader()->hide();
    m_history->verticalHeader()->hide();
    m_history->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_history->setSelectionMode(QAbstractItemView::NoSelection);
    // A scroll bar that is always there keeps the width of the table's view steady, so the
    // stretched description column does not jump when rows are added or filtered out.
    m_history->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The description takes whatever width the arrow and the amount leave.
    m_history->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // The amount and its balance each keep one line; a width from the widest
    // figure, since fitting the column to its contents would read every row.
    m_history->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    m_history->setColumnWidth(2, m_history->fontMetrics().horizontalAdvance(QStringLiteral("Balance: -999,999,999,999.99")) + 24);
    // Clicks are still reported with selection switched off. Only the row number is passed on, and
    // showEntryDetails() asks the model for the row itself.
    connect(m_history, &QTableView::clicked, this, [this](const QModelIndex& i) { showEntryDetails(i.row()); });
    layout->addWidget(m_history);
    return page;
}

QWidget* BankLedgerScreen::buildFilter()
{
    auto* card = new QWidget(this);
    auto* v = new QVBoxLayout(card);
    auto* title = new QLabel(QStringLiteral("Filter Transactions"), card);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(title);
    auto* h = new QHBoxLayout();
    m_from = new QLineEdit(card);
    m_to = new QLineEdit(card);
    // The flag tells pickDate() which of the two bounds a field stands for.
    for (auto [field, label, from] : {std::tuple{m_from, "From Date", true}, std::tuple{m_to, "To Date", false}}) {
        // Typing is shut off, so the text apply() parses is either empty or written by pickDate()
        // in the right pattern.
        field->setReadOnly(true);
        field->setPlaceholderText(QStringLiteral("Select ") + QString::fromLatin1(label));
        h->addWidget(field);
        auto* pick = new QToolButton(card);
        pick->setIcon(Icons::icon(Icons::Kind::Calendar, Theme::darkText));
        pick->setToolTip(QString::fromLatin1(label));
        // The names of a structured binding are copied into captures of their own, since C++17
        // does not let a lambda capture them directly. Copies are needed anyway, because the loop
        // is over by the time of a click.
        connect(pick, &QToolButton::clicked, this, [this, field = field, from = from] { pickDate(field, from); });
        h->addWidget(pick);
    }
    auto* clearButton = new QPushButton(QStringLiteral("Clear"), card);
    connect(clearButton, &QPushButton::clicked, this, &BankLedgerScreen::clear);
    auto* applyButton = new QPushButton(QStringLiteral("Apply"), card);
    applyButton->setStyleSheet(Theme::accentButtonStyle());
    connect(applyButton, &QPushButton::clicked, this, &BankLedgerScreen::apply);
    h->addWidget(clearButton);
    h->addWidget(applyButton);
    v->addLayout(h);
    return card;
}

void BankLedgerScreen::pickDate(QLineEdit* field, bool from)
{
    QDialog picker(this);
    auto* l = new QVBoxLayout(&picker);
    auto* calendar = new QCalendarWidget(&picker);
    calendar->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    // The calendar opens on the bound in force in the controller, not on the text of the field.
    const auto set = from ? m_ledger->fromDate() : m_ledger->toDate();
    // Without a bound, the start opens 30 days back and the end on today: on 31 March the start
    // calendar shows 1 March.
    calendar->setSelectedDate(set ? *set : QDate::currentDate().addDays(from ? -30 : 0));
    l->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    connect(calendar, &QCalendarWidget::activated, &picker, &QDialog::accept);
    l->addWidget(buttons);
    // Only the field changes here; the list stays as it is until Apply is pressed.
    if (picker.exec() == QDialog::Accepted)
        field->setText(calendar->selectedDate().toString(kPicked));
}

void BankLedgerScreen::apply()
{
    const QDate from = QDate::fromString(m_from->text(), kPicked);
    const QDate to = QDate::fromString(m_to->text(), kPicked);
    // An empty field parses to an invalid date, so Apply does nothing until both ends are picked.
    if (!from.isValid() || !to.isValid())
        return;
    m_ledger->applyDateFilters(from, to);
}

void BankLedgerScreen::clear()
{
    m_ledger->clearDateFilters();
}

void BankLedgerScreen::refresh()
{
    // Asks for this screen's own account, whichever one the controller is showing at the moment.
    m_ledger->keepReload(m_ledger->fetchLedgerByBankId(m_bankId));
}

QStringList BankLedgerScreen::emptyTexts() const
{
    // While the history is in front, the notice may still hold the texts of an earlier empty list,
    // so none are reported.
    if (m_body->currentIndex() != 0)
        return {};
    return {m_empty->lineLabel()->text(), m_empty->hintLabel()->text()};
}

void BankLedgerScreen::redraw()
{
    // Another account's ledger shows nothing here.
    MoneyCondition filter = m_ledger->listCondition();
    // The condition "0" is false for any row, so the list becomes empty instead of showing rows of
    // an account that does not match the screen's title.
    if (m_ledger->shownAccount() != m_bankId)
        filter = {QStringLiteral("0"), {}};
    // A new filter is set only when the condition or its arguments differ from the last one. With
    // the same filter, as after a new entry in this account, the rows are just read again.
    if (filter != m_shownFilter) {
        m_shownFilter = filter;
        m_model->setFilter(filter.sql, filter.args);
    } else {
        m_model->refresh();
    }
    // Called directly as well, so the page and the count match the model now and not only after
    // its refreshed signal.
    showRows();
}

void BankLedgerScreen::showTotals()
{
    // Money in fills the credits and money out the debits. The sums cover the filtered list, so
    // they change with the picked dates.
    const BankLedgerFlow::Totals totals = BankLedgerFlow::totalsOf(m_model->figures());
    m_credits->setText(BankDisplay::plain(totals.in));
    m_debits->setText(BankDisplay::plain(totals.out));
}

void BankLedgerScreen::showRows()
{
    const int rows = m_model->rowCount();
    if (rows == 0) {
        // One bound is enough to count as filtered. The hint then points to the dates, since the
        // account may well have entries outside them.
        const bool filtered = m_ledger->fromDate() || m_ledger->toDate();
        m_empty->hintLabel()->setText(filtered ? QStringLiteral("Try adjusting your date filters")
                                      : QStringLiteral("Add a new transaction to get started"));
        m_body->setCurrentIndex(0);
        // The count keeps its old number, which cannot be seen because its label sits on the
        // hidden history page.
        return;
    }
    m_count->setText(QString::number(rows) + QStringLiteral(" transactions"));
    m_body->setCurrentIndex(1);
}

void BankLedgerScreen::showEntryDetails(int row)
{
    // The row is read at the moment of the click; when that fails the map is empty and no dialog
    // opens.
    const sql::Row shown = BankDisplay::shownRow(m_model, row);
    if (shown.isEmpty())
        return;
    const BankLedgerModel r = BankLedgerModel::fromJson(shown);
    const bool in = BankLedgerFlow::isIn(r);
    // The dialog lives on the stack and owns the widgets created below, so they go with it once
    // exec() has returned.
    QDialog dialog(this);
    dialog.setMaximumWidth(500);
    dialog.setWindowTitle(in ? QStringLiteral("Credit Transaction") : QStringLiteral("Debit Transaction"));
    auto* v = new QVBoxLayout(&dialog);
    auto* title = new QLabel(dialog.windowTitle(), &dialog);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px; color: %1;").arg(flowColor(r).name()));
    v->addWidget(title);
    auto* form = new QFormLayout();
    form->addRow(QStringLiteral("Description"), new QLabel(r.description, &dialog));
    form->addRow(QStringLiteral("Date"), new QLabel(dayText(r.transaction_date) + QStringLiteral(" at ") + r.transaction_time, &dialog));
    form->addRow(QStringLiteral("Transaction Type"), new QLabel(in ? QStringLiteral("Credit") : QStringLiteral("Debit"), &dialog));
    // The amount is given without its direction, which the title, the type and the colour already
    // tell.
    auto* amount = new QLabel(BankDisplay::plain(BankLedgerFlow::magnitude(r)), &dialog);
    amount->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(flowColor(r).name()));
    form->addRow(QStringLiteral("Amount"), amount);
    // The balance as stored with this entry. It has a colour of its own: a debit shown in red can
    // still leave a green balance.
    const Money balance = Money::fromDouble(r.balance);
    auto* bal = new QLabel(BankDisplay::plain(balance), &dialog);
    bal->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;")
                           .arg((balance < Money() ? BankDisplay::red : BankDisplay::green).name()));
    form->addRow(QStringLiteral("Balance"), bal);
    v->addLayout(form);
    auto* buttons = new QDialogButtonBox(&dialog);
    // Both buttons carry the reject role, so either one ends the dialog, and exec() has no result
    // worth checking.
    buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    // "Delete" only closes: a ledger row is history.
    buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::RejectRole)->setStyleSheet(QStringLiteral("color: #F44336;"));
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::clicked, &dialog, &QDialog::reject);
    v->addWidget(buttons);
    dialog.exec();
}

void BankLedgerScreen::generateLedgerReport()
{
    // The title's bank name comes from the screen and the rows from the controller, so the report
    // covers the dates in force there and not dates picked but not yet applied.
    BankLedgerReport::generate(m_bankName, *m_ledger, this);
}
