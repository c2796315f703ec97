/*
 * Holds what was entered for one salary payment and books it at most once. The setters keep the
 * amount text, method, bank and note as given; refusal() judges them together, and confirm() asks
 * it before building the postings and the salary row. Both carry the same amount, server id and
 * branch, and Booking::run takes them as one unit.
 */
#include "payroll/SalaryPayment.h"

#include "banking/AmountInput.h"
#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/WithReason.h"
#include "i18n/TooLong.h"
#include "payroll/EmployeeSalaryController.h"
#include "payroll/PayrollPostings.h"

// The amount starts as the full salary with two decimals, so 1234.5 becomes "1234.50". It is read
// from m_employee, which is declared first, because the parameter has been moved from by then.
SalaryPayment::SalaryPayment(EmployeeModel employee)
    : m_employee(std::move(employee))
    , m_amount(QString::number(m_employee.salary, 'f', 2))
{
}

void SalaryPayment::setAmountText(const QString& text)
{
    m_amount = text;
    m_newBalance = Money::fromDouble(m_employee.salary) - AmountInput::readOrZero(text);
}

void SalaryPayment::setMethod(const QString& method, std::optional<Bank> bank, std::optional<QString> chequeText)
{
    m_method = method;
    // A bank handed in with another method is dropped, so an account number reaches the salary row
    // only for an online transfer.
    m_bank = method == kOnline ? std::move(bank) : std::nullopt;
    if (method == kCheque)
        m_note = chequeText.value_or(QString());
}

QString SalaryPayment::refusal() const
{
    if (const QString why = AmountInput::refusal(m_amount, QStringLiteral("Please enter a valid amount")); !why.isEmpty())
        return why;
    if (m_method == kOnline && !m_bank)
        return QStringLiteral("Please select a bank account");
    return TooLong::check({{QStringLiteral("Note"), m_note, TextBounds::description}}).error();
}

Result<QString> SalaryPayment::confirm()
{
    const QString done = QStringLiteral("Salary payment processed successfully");
    if (m_booked)
        return done;
    // Must pass before anything is built: the online branch below dereferences m_bank without a
    // check of its own.
    if (const QString why = refusal(); !why.isEmpty())
        return Failure{why};
    const QString failed = QStringLiteral("Failed to process payment: ");
    if (!Session::instance().signedIn())
        return Failure{failed + QStringLiteral("no signed-in user")};

    PayrollPostings::Out out;
    out.amount = *AmountInput::positive(m_amount); // rounded to cents once, here
    out.serverId = ServerIdGenerator::generate();
    out.branch = Session::instance().branchId();
    const QString to = QStringLiteral("Salary payment to ") + m_employee.name;

    EmployeeSalaryModel salary;
    salary.id = UniqueIdGenerator::generate();
    salary.employee_id = m_employee.id;
    salary.amount = out.amount.toDouble();
    salary.paid_on = Constants::dateformate();
    salary.payment_type = m_method;
    if (m_bank)
        salary.bank_info = m_bank->accountNo;
    salary.notes = m_note;
    salary.date = Constants::dateformate();
    salary.time = Constants::timeFormat();
    salary.branchId = out.branch;
    salary.server_id = out.serverId;

    const Outcome booked = Booking::run([&]() -> Outcome {
        // A cheque matches neither branch and goes straight on to the salary row. A posting that
        // fails returns at once, so the steps after it do not run.
        if (m_method == kCash) {
            if (Outcome o = PayrollPostings::cash(out, to); !o)
                return o;
        } else if (m_method == kOnline) {
            if (Outcome o = PayrollPostings::bank(out, m_bank->id, QStringLiteral("salary_payment"), to); !o)
                return o;
            const QString journalText = to + QStringLiteral(" via ") + m_bank->name + QStringLiteral(" (Account: ")
                                        + m_bank->accountNo + QStringLiteral(") \n") + m_note;
            if (Outcome o = PayrollPostings::journal(out, QStringLiteral("Salary Payment"), QStringLiteral("Online Transfer"),
                                                     journalText);
                !o)
                return o;
        }
        const Result<qint64> stored = EmployeeSalaryController::insertSalary(salary);
        if (!stored)
            return Failure{stored.error()};
        // The payments controller (made at its first use) tells the screens
        // after COMMIT, never inside the booking.
        Booking::afterCommit([id = *stored] { Registry::find<EmployeeSalaryController>()->salaryWritten(id); });
        return {};
    });
    if (!booked) {
        dlog(QStringLiteral("❌ Error processing salary payment: ") + booked.error());
        // The log gets the whole error, the user only its first line.
        return Failure{withReason(failed, booked.error().section(QLatin1Char('\n'), 0, 0))};
    }
    // Set only after success, so a failed attempt can be confirmed again, with newly generated
    // ids.
    m_booked = true;
    return done;
}
