/*
 * Shows one employee's salary payments with their total, a date filter, a details dialog and a
 * report. redraw() turns the applied range into a condition for the list model and updates the
 * current salary; when the model has read its rows, its refreshed signal runs showRows(), which
 * sets the total, the count and the visible page. Changes to salaries or employees come in through
 * redraw() too. The report reads its rows separately, with the same applied range.
 */
#include "payroll/ui/EmployeeLedgerScreen.h"

#include "core/Log.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "core/ShopCurrency.h"
#include "core/SqlSums.h"
#include "core/TextRuns.h"
#include "payroll/EmployeeController.h"
#include "payroll/ui/PayrollWidgets.h"
#include "payroll/ui/SalaryReport.h"
#include "widgets/EmptyState.h"
#include "widgets/Icons.h"
#include "widgets/LedgerTable.h"
#include "widgets/ListWindowModel.h"
#include "widgets/Navigation.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Theme.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The day fields are created with this format and picked() parses with it, so both have to use the
// same constant.
const QString kPicked = QStringLiteral("dd-MM-yyyy");

// Goes through Money so that the summary and the details format amounts alike. The currency is the
// shop's current one, whatever the function is called.
QString pkr(double amount)
{
    return Money::fromDouble(amount).withCurrency(shopCurrency());
}

// Hands back the frame and, through body, its layout, to which the caller adds the content below
// the title. The frame owns both the layout and the title.
QFrame* card(const QString& title, QWidget* parent, QVBoxLayout*& body)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("ledgerCard"));
    // The style is bound to the object name because QLabel is a QFrame as well: a plain QFrame
    // rule would draw the border around each label in the card.
    frame->setStyleSheet(QStringLiteral("#ledgerCard { background: white; border: 1px solid #E0E0E0; border-radius: 10px; }"));
    body = new QVBoxLayout(frame);
    auto* t = new QLabel(title, frame);
    t->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    body->addWidget(t);
    return frame;
}

// The history's columns: the payments icon, "SALARY PAYMENT" over the type
// and day, the amount over the notes.
QList<ListColumn> historyColumns()
{
    const ListColumn icon{QString(), [](const sql::Row&, int role) -> QVariant {
                              if (role == Qt::DecorationRole)
                                  return Icons::icon(Icons::Kind::Payments, Theme::accent);
                              return role == Qt::DisplayRole ? QVariant(QString()) : QVariant();
                          }};
    // The row is parsed only for the display role. Views ask for many roles per cell, and the
    // early return spares them the conversion.
    const ListColumn what{QString(), [](const sql::Row& row, int role) -> QVariant {
                              if (role != Qt::DisplayRole)
                                  return {};
                              const EmployeeSalaryModel s = EmployeeSalaryModel::fromJson(row);
                              return QString(QStringLiteral("SALARY PAYMENT\n") + s.payment_type.toUpper()
                                             + QStringLiteral("  ") + s.paid_on);
                          }};
    const ListColumn amount{QString(), [](const sql::Row& row, int role) -> QVariant {
                                if (role == Qt::ForegroundRole)
                                    return QBrush(Theme::success);
                                if (role == Qt::TextAlignmentRole)
                                    return int(Qt::AlignRight | Qt::AlignVCenter);
                                if (role != Qt::DisplayRole)
                                    return {};
                                const EmployeeSalaryModel s = EmployeeSalaryModel::fromJson(row);
                                // The mark keeps "+" before the figure right to left too.
                                return QString(QChar(0x200E) + QStringLiteral("+") + Money::fromDouble(s.amount).plain()
                                               + (s.notes && !s.notes->isEmpty() ? QLatin1Char('\n') + *s.notes : QString()));
                            }};
    return {icon, what, amount};
}

} // namespace

// The order of the steps matters. The summary and filter widgets, the model and the stacked pages
// must exist before the closing redraw(), because it and showRows() use them without null checks.
EmployeeLedgerScreen::EmployeeLedgerScreen(qint64 employeeId, const QString& employeeName, QWidget* parent)
    : QWidget(parent)
    , m_salaries(Registry::find<EmployeeSalaryController>())
    , m_employeeId(employeeId)
    , m_name(employeeName)
{
    ReloadNotice::follow(this, m_salaries);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    auto* back = new QToolButton(this);
    back->setIcon(Icons::icon(Icons::Kind::Back, Theme::darkText));
    back->setToolTip(QStringLiteral("Back"));
    connect(back, &QToolButton::clicked, this, [this] { Navigation::leave(this); });
    bar->addWidget(back);
    auto* title = new QLabel(isolated(employeeName) + QStringLiteral("'s Ledger"), this);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    bar->addWidget(title, 1);
    auto* print = new QToolButton(this);
    print->setIcon(Icons::icon(Icons::Kind::Print, Theme::darkText));
    print->setToolTip(QStringLiteral("Print Report"));
    connect(print, &QToolButton::clicked, this, &EmployeeLedgerScreen::generateLedgerReport);
    bar->addWidget(print);
    layout->addLayout(bar);

    auto* split = new QHBoxLayout();
    auto* left = new QWidget(this);
    left->setFixedWidth(400);
    auto* lv = new QVBoxLayout(left);
    lv->setContentsMargins(0, 0, 0, 0);
    lv->addWidget(buildSummary());
    lv->addWidget(buildFilter());
    lv->addStretch();
    split->addWidget(left);

    // The page order is fixed: the empty state is page 0 and the list page 1. showRows() and
    // emptyTexts() rely on these indexes.
    m_body = new QStackedWidget(this);
    m_empty = new EmptyState(Icons::Kind::Receipt, QStringLiteral("No salary records found"), QString(), m_body);
    m_body->addWidget(m_empty);
    m_model = new ListWindowModel(EmployeeSalaryController::salaryList(employeeId), historyColumns(), this);
    // Connected before the first redraw(), so that the first read of the rows already reaches
    // showRows().
    connect(m_model, &ListWindowModel::refreshed, this, &EmployeeLedgerScreen::showRows);
    const LedgerTable::History list = LedgerTable::history(QStringLiteral("Salary History"), m_model, m_body);
    m_count = list.count;
    m_history = list.table;
    connect(m_history, &QTableView::clicked, this, [this](const QModelIndex& index) { showSalaryDetails(index.row()); });
    m_body->addWidget(list.page);
    split->addWidget(m_body, 1);
    layout->addLayout(split, 1);

    // Employee changes matter here as well as payments, because the summary shows the salary from
    // the employee's own record.
    connect(m_salaries, &EmployeeSalaryController::salariesChanged, this, &EmployeeLedgerScreen::redraw);
    connect(Registry::find<EmployeeController>(), &EmployeeController::employeesChanged, this,
            &EmployeeLedgerScreen::redraw);
    redraw();
}

// Creates the two figures without text. redraw() fills the salary and showRows() the total, since
// the total depends on the rows that were read.
QWidget* EmployeeLedgerScreen::buildSummary()
{
    QVBoxLayout* body = nullptr;
    QFrame* frame = card(QStringLiteral("Employee Summary"), this, body);
    body->addWidget(new QLabel(QStringLiteral("Current Salary"), frame));
    m_salary = new QLabel(frame);
    m_salary->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(Theme::accent.name()));
    body->addWidget(m_salary);
    body->addWidget(new QLabel(QStringLiteral("Total Paid"), frame));
    m_total = new QLabel(frame);
    m_total->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(Theme::success.name()));
    body->addWidget(m_total);
    return frame;
}

// The fields only hold what was picked. The range that filters the list is m_applied, which
// changes in applyDateFilters() and clearDateFilters() and nowhere else.
QWidget* EmployeeLedgerScreen::buildFilter()
{
    QVBoxLayout* body = nullptr;
    QFrame* frame = card(QStringLiteral("Filter Transactions"), this, body);
    body->addWidget(new QLabel(QStringLiteral("From Date"), frame));
    m_from = PayrollWidgets::dayField(QStringLiteral("Select From Date"), kPicked, frame);
    body->addWidget(m_from);
    body->addWidget(new QLabel(QStringLiteral("To Date"), frame));
    m_to = PayrollWidgets::dayField(QStringLiteral("Select To Date"), kPicked, frame);
    body->addWidget(m_to);
    // A picked day changes the report's period and the empty hint at once.
    connect(m_from, &QLineEdit::textChanged, this, &EmployeeLedgerScreen::redraw);
    connect(m_to, &QLineEdit::textChanged, this, &EmployeeLedgerScreen::redraw);
    auto* row = new QHBoxLayout();
    auto* clear = PayrollWidgets::button(QStringLiteral("Clear"), frame, false);
    connect(clear, &QPushButton::clicked, this, &EmployeeLedgerScreen::clearDateFilters);
    row->addWidget(clear);
    auto* apply = PayrollWidgets::button(QStringLiteral("Apply"), frame);
    connect(apply, &QPushButton::clicked, this, &EmployeeLedgerScreen::applyDateFilters);
    row->addWidget(apply);
    body->addLayout(row);
    auto* print = PayrollWidgets::button(QStringLiteral("Print Filtered Data"), frame);
    print->setIcon(Icons::icon(Icons::Kind::Print, Qt::white));
    connect(print, &QPushButton::clicked, this, &EmployeeLedgerScreen::generateLedgerReport);
    body->addWidget(print);
    return frame;
}

// Empty or incomplete text doesn't parse as a valid date and gives nullopt, so callers need no
// separate check for an empty field.
std::optional<QDate> EmployeeLedgerScreen::picked(const QLineEdit* field) const
{
    const QDate d = QDate::fromString(field->text(), kPicked);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

void EmployeeLedgerScreen::applyDateFilters()
{
    const auto from = picked(m_from);
    const auto to = picked(m_to);
    // Both days are needed. With one of them missing, the range applied before stays in force.
    if (!from || !to)
        return;
    m_applied = {from, to};
    redraw();
}

void EmployeeLedgerScreen::clearDateFilters()
{
    // Reset before the fields are cleared: clear() emits textChanged, which runs redraw() at once,
    // and that call would otherwise still work with the old range.
    m_applied = {};
    m_from->clear();
    m_to->clear();
    // Needed although clearing may have redrawn already: a field that was empty before emits no
    // signal, so with two empty fields nothing else would drop the old range from the list.
    redraw();
}

void EmployeeLedgerScreen::redraw()
{
    sql::Params args;
    // Returns the condition's text and fills args with the values that belong to it.
    const QString condition = EmployeeSalaryController::rangeCondition(m_applied, args);
    // The values are compared along with the text, because two ranges can differ in their days
    // alone. Only a real change sets a new filter; otherwise the rows are just read again. The
    // remembered pair must match what the model was last given.
    if (condition != m_condition || args != m_conditionArgs) {
        m_condition = condition;
        m_conditionArgs = args;
        m_model->setFilter(condition, args);
    } else {
        m_model->refresh();
    }
    const auto employee = Registry::find<EmployeeController>()->fetchEmployeeById(m_employeeId);
    // An employee who can't be found is shown with a salary of 0.
    const double salary = employee ? employee->salary : 0;
    m_salary->setText(pkr(salary));
}

// Runs after each read of the rows, so the total, the count and the visible page follow the same
// state of the list.
void EmployeeLedgerScreen::showRows()
{
    Money total;
    try {
        // The sum is made in whole cents, which keeps binary rounding out of it: payments of
        // 100.10 and 200.20 add up as 10010 + 20020 = 30030 and show as 300.30. If the query
        // throws, the error is logged and the rest of the screen is still updated.
        total = Money::fromCents(
            m_model->window().aggregate(QStringLiteral("SUM(%1) AS total").arg(sql::cents(QStringLiteral("amount"))))
                .value(QStringLiteral("total"))
                .toLongLong());
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error fetching employee salaries: ") + sql::describe(e));
    }
    const int shown = m_model->rowCount();
    m_total->setText(total.withCurrency(shopCurrency()));

    // Looks at the fields' text and not at the applied range, so the hint about filters appears as
    // soon as a day is entered.
    const bool filtered = !m_from->text().isEmpty() || !m_to->text().isEmpty();
    m_empty->setTexts(QStringLiteral("No salary records found"),
                      filtered ? QStringLiteral("Try adjusting your date filters")
                               : QStringLiteral("Add a new salary record to get started"));
    m_body->setCurrentIndex(shown == 0 ? 0 : 1);
    m_count->setText(QString::number(shown) + QStringLiteral(" records"));
}

// Does no range check of its own; callers here compare the row with rowCount() first.
EmployeeSalaryModel EmployeeLedgerScreen::salaryAt(int row) const
{
    return EmployeeSalaryModel::fromJson(m_model->rowAt(row));
}

QStringList EmployeeLedgerScreen::emptyTexts() const
{
    if (m_body->currentIndex() != 0)
        return {QString(), QString()};
    return {m_empty->lineLabel()->text(), m_empty->hintLabel()->text()};
}

void EmployeeLedgerScreen::showSalaryDetails(int row)
{
    // Covers a click whose row has gone from the list in the meantime.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const EmployeeSalaryModel s = salaryAt(row);
    auto* dialog = new QDialog(this);
    // The dialog is opened without waiting and frees itself when closed, so this function must not
    // keep or delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setObjectName(QStringLiteral("salaryDetails"));
    dialog->setMaximumWidth(500);
    auto* l = new QVBoxLayout(dialog);
    auto* title = new QLabel(QStringLiteral("SALARY PAYMENT"), dialog);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    l->addWidget(title);
    // The value is escaped because the label shows rich text and a note may contain "<" or "&";
    // the captions are fixed texts. Passing all three to one arg() call replaces them in a single
    // pass, so a "%1" inside a note stays as written.
    const auto line = [&](const QString& label, const QString& value) {
        l->addWidget(new QLabel(QStringLiteral("<span style='color:%1'>%2</span>&nbsp;&nbsp;%3")
                                    .arg(Theme::muted.name(), label, value.toHtmlEscaped()),
                                dialog));
    };
    line(QStringLiteral("Date"), s.paid_on);
    line(QStringLiteral("Payment Type"), s.payment_type.toUpper());
    line(QStringLiteral("Amount"), pkr(s.amount));
    if (s.notes && !s.notes->isEmpty())
        line(QStringLiteral("Notes"), *s.notes);
    auto* buttons = new QHBoxLayout();
    auto* close = PayrollWidgets::button(QStringLiteral("Close"), dialog, false);
    connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
    buttons->addWidget(close);
    auto* del = new QPushButton(QStringLiteral("Delete"), dialog);
    del->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 6px; padding: 8px 14px;")
                           .arg(Theme::danger.name()));
    // Taken by value now, since the row number may belong to another payment by the time Delete is
    // pressed.
    const qint64 id = s.id;
    connect(del, &QPushButton::clicked, this, [this, dialog, id] {
        // The dialog is closed first, so it is no longer showing a payment that is being removed.
        dialog->accept();
        if (const Outcome o = m_salaries->deleteSalary(id); !o)
            dlog(o.error());
    });
    buttons->addWidget(del);
    l->addLayout(buttons);
    dialog->open();
}

// Deletes without asking. The id is looked up from the row at the moment of the call.
void EmployeeLedgerScreen::deleteSalary(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (const Outcome o = m_salaries->deleteSalary(salaryAt(row).id); !o)
        dlog(o.error());
}

void EmployeeLedgerScreen::generateLedgerReport()
{
    // Reads the payments again for the applied range and doesn't take them from the list model.
    // The same range is handed to the report as its period, so the heading and the rows agree.
    const auto rows = EmployeeSalaryController::readSalaries(m_employeeId, m_applied);
    if (!rows)
        dlog(rows.error());
    SalaryReport::generate(SalaryReport::take(m_name, rows ? *rows : QList<EmployeeSalaryModel>(), m_applied.from,
                                              m_applied.to),
                           this);
}
