/*
 * Builds the form for adding or editing a bank account and saves it while the dialog is still
 * open. The constructor fills the fields from the account given, or with defaults, and leads the
 * confirming button to save(). That method takes the texts from fields(), shows a message under
 * each field that fails its check, and calls BankAccountForm::save() only when no message is left.
 * m_edited, the account the dialog was opened with or none, goes along with the texts.
 */
#include "banking/ui/BankAccountDialog.h"

#include "core/Money.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Navigation.h"
#include "widgets/Toast.h"

#include <QCalendarWidget>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// errorLabel() can be called from the initialiser list because it needs only the QDialog base,
// which is built before the members.
BankAccountDialog::BankAccountDialog(const std::optional<BanksModel>& edited, QWidget* parent)
    : QDialog(parent)
    , m_edited(edited)
    , m_name(new QLineEdit(edited ? edited->bank_name.value_or(QString()) : QString(), this))
    , m_accountNo(new QLineEdit(edited ? edited->account_no.value_or(QString()) : QString(), this))
    , m_balance(new QLineEdit(edited ? Money::fromDouble(edited->amount).plain() : QStringLiteral("0.00"), this))
    , m_opening(new QLineEdit(edited ? edited->opening_date.value_or(QString()) : QString(), this))
    , m_nameError(errorLabel())
    , m_accountError(errorLabel())
    , m_balanceError(errorLabel())
{
    setWindowTitle(edited ? QStringLiteral("Edit Bank Account") : QStringLiteral("Add New Bank Account"));
    const DialogFrame::Parts frame = DialogFrame::make(this);
    auto* layout = new QVBoxLayout(frame.body);
    auto* title = new QLabel(windowTitle(), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    layout->addWidget(title);
    // Stacks caption, input and message label in the layout. The label may be null: the opening
    // date has no check, so it passes none.
    const auto field = [&](const char* label, QLineEdit* edit, QLabel* error) {
        auto* caption = new QLabel(QString::fromLatin1(label), this);
        FieldFocus::clickFocuses(caption, edit);
        layout->addWidget(caption);
        layout->addWidget(edit);
        if (error) {
            DialogFrame::keepRoom(error);
            layout->addWidget(error);
        }
    };
    field("Bank Name", m_name, m_nameError);
    field("Account Number", m_accountNo, m_accountError);
    // Input method hints steer on-screen keyboards but do not filter what is typed, so the checks
    // in save() are still needed.
    m_accountNo->setInputMethodHints(Qt::ImhDigitsOnly);
    field("Current Balance", m_balance, m_balanceError);
    m_balance->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    FieldFocus::selectsNumbers({m_balance});
    field("Opening Date", m_opening, nullptr);
    // The date comes from the calendar or stays as stored, which is why this field is left out of
    // the key walk below.
    m_opening->setReadOnly(true);

    auto* pick = new QPushButton(QStringLiteral("Pick date"), this);
    layout->addWidget(pick);
    connect(pick, &QPushButton::clicked, this, [this] {
        // exec() blocks until the picker closes, so a picker on the stack and its calendar are
        // still alive when the date is read. Cancel leaves the field's text as it was.
        QDialog picker(this);
        auto* l = new QVBoxLayout(&picker);
        auto* calendar = new QCalendarWidget(&picker);
        calendar->setDateRange(QDate(2000, 1, 1), QDate(2100, 12, 31));
        calendar->setSelectedDate(QDate::currentDate());
        l->addWidget(calendar);
        // A double click or Enter on a day picks it without the OK button.
        connect(calendar, &QCalendarWidget::activated, &picker, &QDialog::accept);
        auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
        connect(ok, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
        connect(ok, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
        l->addWidget(ok);
        if (picker.exec() == QDialog::Accepted)
            m_opening->setText(calendar->selectedDate().toString(QStringLiteral("yyyy-MM-dd")));
    });

    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    QPushButton* save = buttons->addButton(edited ? QStringLiteral("Update Account") : QStringLiteral("Save Account"),
                                           QDialogButtonBox::AcceptRole);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Leads to save() and not to accept(), so a failed check or a failed write leaves the dialog
    // open with its input.
    connect(buttons, &QDialogButtonBox::accepted, this, &BankAccountDialog::save);
    layout->addStretch(1);
    frame.buttons->addWidget(buttons);
    FormKeys::walk(this, {m_name, m_accountNo, m_balance}, save);
    m_name->setFocus();
}

QLabel* BankAccountDialog::errorLabel()
{
    auto* l = new QLabel(this);
    l->setStyleSheet(QStringLiteral("color: #E53935; font-size: 12px;"));
    // Hidden until save() has a message to show.
    l->hide();
    return l;
}

BankAccountForm::Fields BankAccountDialog::fields() const
{
    return {m_name->text(), m_accountNo->text(), m_balance->text(), m_opening->text()};
}

QStringList BankAccountDialog::fieldErrors() const
{
    // Read from the labels, so these are the results of the last save(), not of what has been
    // typed since.
    return {m_nameError->text(), m_accountError->text(), m_balanceError->text()};
}

void BankAccountDialog::save()
{
    const BankAccountForm::Fields f = fields();
    bool ok = true;
    // All three checks run before the outcome is decided, so an empty name and a bad balance show
    // together, and a message from an earlier try is hidden once its field passes.
    for (auto [label, why] : {std::pair{m_nameError, BankAccountForm::nameError(f)},
                              std::pair{m_accountError, BankAccountForm::accountNoError(f)},
                              std::pair{m_balanceError, BankAccountForm::balanceError(f)}}) {
        label->setText(why);
        label->setVisible(!why.isEmpty());
        ok = ok && why.isEmpty();
    }
    if (!ok)
        return;
    const Result<QString> r = BankAccountForm::save(f, m_edited);
    if (!r) {
        NotificationWidget::show(this, QColor(0xF4, 0x43, 0x36), NotificationWidget::Icon::Error, r.error());
        return;
    }
    // The success message needs a widget that stays visible after accept() hides this dialog: the
    // parent, or the application's window when there is no parent. The error above can use the
    // dialog itself because it stays open.
    QWidget* context = parentWidget() ? parentWidget() : Navigation::window();
    accept();
    NotificationWidget::show(context, QColor(0x4C, 0xAF, 0x50), NotificationWidget::Icon::Success, r.value());
}
