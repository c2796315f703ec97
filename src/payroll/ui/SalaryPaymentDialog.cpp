/*
 * Builds a modal form around one SalaryPayment, which holds the entered state. Edits of the amount
 * and note and the choice of method go straight into it, and the balance label and note row are
 * then refreshed from it. confirm() asks it for a refusal before it books, then either shows the
 * reason in the failure line or shows a notification and accepts. openFor() loads the employee
 * first and returns while the dialog is still open, since open() does not block.
 */
#include "payroll/ui/SalaryPaymentDialog.h"

#include "banking/ui/PaymentSelectionWidget.h"
#include "core/SettleInSlices.h"
#include "core/Registry.h"
#include "core/ShopCurrency.h"
#include "payroll/EmployeeController.h"
#include "payroll/ui/PayrollWidgets.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"
#include "widgets/UiKit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kErrorBar(0xE5, 0x73, 0x73);

QLabel* infoRow(QVBoxLayout* layout, const QString& label, const QString& value, QWidget* parent)
{
    // The value is escaped because the label shows rich text: a name holding "<" would otherwise
    // be read as markup. The label text goes in as it is, so it must be plain or valid HTML.
    auto* row = new QLabel(QStringLiteral("<span style='color:%1'>%2</span>&nbsp;&nbsp;<b>%3</b>")
                               .arg(Theme::muted.name(), label, value.toHtmlEscaped()),
                           parent);
    layout->addWidget(row);
    return row;
}

} // namespace

SalaryPaymentDialog* SalaryPaymentDialog::openFor(qint64 employeeId, QWidget* parent)
{
    const auto employee = Registry::find<EmployeeController>()->fetchEmployeeById(employeeId);
    if (!employee) {
        MessageBar::show(parent, QStringLiteral("Error"), QStringLiteral("Employee not found"), kErrorBar);
        return nullptr;
    }
    auto* dialog = new SalaryPaymentDialog(*employee, parent);
    // The dialog deletes itself on closing, so the pointer returned to the caller is valid just
    // until then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

SalaryPaymentDialog::SalaryPaymentDialog(const EmployeeModel& employee, QWidget* parent)
    : QDialog(parent)
    , m_payment(employee)
{
    setWindowTitle(employee.name);
    setModal(true);
    setMaximumWidth(500);
    const DialogFrame::Parts frame = DialogFrame::make(this);
    QWidget* content = frame.body;
    auto* layout = new QVBoxLayout(content);

    auto* head = new QHBoxLayout();
    auto* name = new QLabel(employee.name, content);
    name->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    head->addWidget(name, 1);
    auto* close = new QToolButton(content);
    close->setText(QStringLiteral("✕"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    layout->addLayout(head);
    infoRow(layout, QStringLiteral("CNIC"), employee.cnic, content);
    infoRow(layout, QStringLiteral("Contact"), employee.contact, content);
    infoRow(layout, QStringLiteral("Designation"), employee.designation, content);

    auto* salaryBox = new QLabel(QStringLiteral("CURRENT SALARY<br><b style='font-size:18px'>%1</b>")
                                     .arg(PayrollWidgets::money(employee.salary)),
                                 content);
    salaryBox->setStyleSheet(QStringLiteral("background: %1; border-radius: 8px; padding: 10px;").arg(Theme::surface.name()));
    layout->addWidget(salaryBox);

    auto* amountCaption = new QLabel(QStringLiteral("Amount"), content);
    layout->addWidget(amountCaption);
    m_amount = new QLineEdit(m_payment.amountText(), content);
    FieldFocus::clickFocuses(amountCaption, m_amount);
    FieldFocus::selectsNumbers({m_amount});
    m_amount->setPlaceholderText(shopCurrency());
    // textEdited fires for the user's typing and not for setText(), so filling the field from code
    // neither changes m_payment nor redraws the balance.
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_payment.setAmountText(text);
        redrawBalance();
    });
    layout->addWidget(m_amount);

    // The callback uses m_noteRow and m_note, which are created further down, so it must not run
    // until the constructor has got past them.
    m_picker = new PaymentSelectionWidget(
        true,
        [this](const std::optional<BanksModel>& bank, PaymentMethod method, const std::optional<QString>& cheque) {
            // Stays empty when no bank was picked; a bank without a name or account number is
            // passed on with empty strings.
            std::optional<SalaryPayment::Bank> chosen;
            if (bank)
                chosen = SalaryPayment::Bank{bank->id, bank->bank_name.value_or(QString()), bank->account_no.value_or(QString())};
            m_payment.setMethod(paymentMethodName(method), chosen, cheque);
            m_noteRow->setVisible(m_payment.noteShown());
            // While the row is hidden the field is brought in line with the payment's own note.
            // setText() does not emit textEdited, so this does not loop back into setNote().
            if (!m_payment.noteShown())
                m_note->setText(m_payment.note());
        },
        content);
    layout->addWidget(m_picker);

    m_noteRow = new QWidget(content);
    auto* noteLayout = new QVBoxLayout(m_noteRow);
    noteLayout->setContentsMargins(0, 0, 0, 0);
    auto* noteCaption = new QLabel(QStringLiteral("Note"), m_noteRow);
    noteLayout->addWidget(noteCaption);
    m_note = new QLineEdit(m_payment.note(), m_noteRow);
    FieldFocus::clickFocuses(noteCaption, m_note);
    connect(m_note, &QLineEdit::textEdited, this, [this](const QString& text) { m_payment.setNote(text); });
    noteLayout->addWidget(m_note);
    DialogFrame::keepRoom(m_noteRow); // a cheque's note replaces it: the line below stays
    layout->addWidget(m_noteRow);

    m_newBalance = new QLabel(content);
    // Hidden until redrawBalance() runs for the first time, which is at the first edit of the
    // amount.
    m_newBalance->hide();
    DialogFrame::keepRoom(m_newBalance);
    layout->addWidget(m_newBalance);
    layout->addStretch();

    // Why Confirm was refused or failed, above the buttons and out of the
    // scroll: it keeps its room, wraps to show whole, and moves no button.
    m_failure = UiKit::failureLine();
    DialogFrame::keepRoom(m_failure);
    frame.foot->addWidget(m_failure);

    QHBoxLayout* buttons = frame.buttons;
    buttons->addStretch();
    auto* cancel = PayrollWidgets::button(QStringLiteral("Cancel"), this, false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_confirm = PayrollWidgets::button(QStringLiteral("Confirm Payment"), this);
    // The result can be dropped here, since confirm() reports the outcome on screen itself.
    connect(m_confirm, &QPushButton::clicked, this, [this] { (void)confirm(); });
    buttons->addWidget(m_confirm);
    FormKeys::walk(this, {m_amount, m_note}, m_confirm);
}

void SalaryPaymentDialog::redrawBalance()
{
    // No value means there is no balance to show, and the label is hidden with its old text left
    // in it.
    const auto& balance = m_payment.newBalance();
    m_newBalance->setVisible(balance.has_value());
    if (!balance)
        return;
    // The sign picks the colour: 500 is drawn in the failure colour, -500 in the success colour
    // and exactly 0 in the muted one.
    const QColor color = *balance > Money() ? Theme::failure : *balance < Money() ? Theme::success : Theme::muted;
    m_newBalance->setText(QStringLiteral("New balance will be: <b style='color:%1'>%2</b>")
                              .arg(color.name(), PayrollWidgets::money(balance->toDouble())));
}

void SalaryPaymentDialog::showFailure(const QString& why)
{
    m_failure->setText(why);
    m_failure->setVisible(!why.isEmpty());
}

bool SalaryPaymentDialog::confirm()
{
    // The flag is checked as well as the button being disabled, because confirm() is public and
    // can be called without the button.
    if (m_running || m_payment.booked())
        return false; // a second press while one runs
    // A refusal ends the call before m_running is set or the button is disabled, so the user can
    // correct the entry and press again.
    if (const QString why = m_payment.refusal(); !why.isEmpty()) {
        showFailure(why);
        return false;
    }
    // Clears the reason left by an earlier attempt before the new one starts.
    showFailure({});
    m_running = true;
    m_confirm->setEnabled(false);
    // This object lives to the end of the function, so it also spans the notification and
    // accept().
    const SettleInSlices sliced; // the lists, cards and uploads follow a piece a turn
    const Result<QString> r = m_payment.confirm();
    // The flag and the button are reset before the result is looked at, so that a failed booking
    // can be tried again.
    m_running = false;
    m_confirm->setEnabled(true);
    if (!r) {
        showFailure(r.error());
        return false;
    }
    // Shown on the parent where there is one, because this dialog is about to close and would take
    // the notification with it.
    NotificationWidget::show(parentWidget() ? parentWidget() : this, Theme::success, NotificationWidget::Icon::Success,
                             r.value());
    accept();
    return true;
}
