/*
 * Builds the payment dialog of one account and books what the user enters. openFor reads the
 * account afresh, gathers the other banks as targets and opens the dialog. Input handlers end in
 * refresh, which derives the visible state from m_debit, m_touched and the selector. request packs
 * the input for both the preview and confirm, so the two work from the same values. A failed
 * booking leaves the dialog open; a booked one closes it and reports on the parent.
 */
#include "banking/ui/BankPaymentDialog.h"

#include "banking/BankController.h"
#include "banking/ui/BankDisplay.h"
#include "banking/ui/PaymentMethodSelector.h"
#include "core/Registry.h"
#include "core/ShopCurrency.h"
#include "core/WithReason.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Navigation.h"
#include "widgets/Toast.h"

#include <QDoubleValidator>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void errorBar(QWidget* context, const QString& message)
{
    MessageBar::show(context, QStringLiteral("Error: ") + message);
}

} // namespace

// The initialisers depend on the member order in the class: m_switch is declared before the two
// buttons that take it as parent. Declared after them, it would reach them uninitialised.
BankPaymentDialog::BankPaymentDialog(const BanksModel& account, const QList<BanksModel>& others, QWidget* parent)
    : QDialog(parent)
    , m_account(account)
    , m_amount(new QLineEdit(this))
    , m_selector(new PaymentMethodSelector(this))
    , m_switch(new QWidget(this))
    , m_debitButton(new QPushButton(QStringLiteral("Debit"), m_switch))
    , m_creditButton(new QPushButton(QStringLiteral("Credit"), m_switch))
    , m_noTarget(new QLabel(QStringLiteral("Please select a bank to transfer to"), this))
    , m_preview(new QLabel(this))
    , m_confirm(new QPushButton(this))
{
    setWindowTitle(BankDisplay::name(account));
    setMaximumWidth(500);
    const DialogFrame::Parts frame = DialogFrame::make(this);
    auto* layout = new QVBoxLayout(frame.body);
    auto* title = new QLabel(BankDisplay::name(account), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    layout->addWidget(title);
    auto* info = new QFormLayout();
    info->addRow(QStringLiteral("Account No"), new QLabel(account.account_no.value_or(QStringLiteral("N/A")), this));
    info->addRow(QStringLiteral("Current Balance"), new QLabel(BankDisplay::grouped(Money::fromDouble(account.amount)), this));
    layout->addLayout(info);

    auto* sw = new QHBoxLayout(m_switch);
    sw->setContentsMargins(0, 0, 0, 0);
    for (QPushButton* b : {m_debitButton, m_creditButton}) {
        b->setCheckable(true);
        sw->addWidget(b);
    }
    DialogFrame::keepRoom(m_switch); // a transfer hides it: nothing below moves
    layout->addWidget(m_switch);
    // Only a click emits clicked, setChecked does not, so refresh can set the buttons without
    // landing back here. Clicking the button already checked unchecks it first; the refresh in
    // setDebit then checks it again.
    connect(m_debitButton, &QPushButton::clicked, this, [this] { setDebit(true); });
    connect(m_creditButton, &QPushButton::clicked, this, [this] { setDebit(false); });

    auto* amountCaption = new QLabel(QStringLiteral("Amount"), this);
    FieldFocus::clickFocuses(amountCaption, m_amount);
    layout->addWidget(amountCaption);
    auto* validator = new QDoubleValidator(this);
    // Keeps the point as decimal separator whatever the system locale, as in 12.5. The validator
    // only limits typing: an empty field still goes into the request as it is.
    validator->setLocale(QLocale::c());
    m_amount->setValidator(validator);
    m_amount->setPlaceholderText(shopCurrency());
    FieldFocus::selectsNumbers({m_amount});
    layout->addWidget(m_amount);
    connect(m_amount, &QLineEdit::textChanged, this, [this] {
        // The preview shows from the first edit on. Nothing resets the flag, so emptying the field
        // again does not hide it.
        m_touched = true;
        refresh();
    });

    m_selector->setTargetBanks(others);
    layout->addWidget(m_selector);
    connect(m_selector, &PaymentMethodSelector::methodChanged, this, [this](const QString& method) {
        // A transfer takes money out of this account. The direction must be set before refresh,
        // which passes m_debit to setAllowBankTransfer and hides the switch.
        if (method == BankBooking::kTransfer)
            m_debit = true;
        m_touched = true;
        refresh();
    });
    connect(m_selector, &PaymentMethodSelector::bankSelected, this, [this] { refresh(); });
    m_noTarget->setStyleSheet(QStringLiteral("color: #F44336;"));
    for (QLabel* line : {m_noTarget, m_preview}) {
        DialogFrame::keepRoom(line);
        layout->addWidget(line);
    }
    layout->addStretch(1);

    QHBoxLayout* buttons = frame.buttons;
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &BankPaymentDialog::confirm);
    buttons->addWidget(cancel);
    buttons->addWidget(m_confirm);
    FormKeys::walk(this, {m_amount}, m_confirm);
    refresh();
}

// The amount goes out as typed; reading it is left to BankBooking. With no target chosen targetId
// keeps its default, even for a transfer, so process can be handed such a request.
BankBooking::Request BankPaymentDialog::request() const
{
    BankBooking::Request r;
    r.accountId = m_account.id;
    r.debit = m_debit;
    r.method = m_selector->selectedMethod();
    r.chequeDetails = m_selector->chequeDetails();
    r.amountText = m_amount->text();
    if (const auto t = m_selector->target())
        r.targetId = t->id;
    return r;
}

void BankPaymentDialog::setDebit(bool debit)
{
    m_debit = debit;
    m_touched = true;
    refresh();
}

void BankPaymentDialog::refresh()
{
    const bool transfer = m_selector->selectedMethod() == BankBooking::kTransfer;
    m_selector->setAllowBankTransfer(m_debit);
    m_switch->setVisible(!transfer);
    m_debitButton->setChecked(m_debit);
    m_creditButton->setChecked(!m_debit);
    m_debitButton->setStyleSheet(m_debit ? QStringLiteral("color: #F44336; font-weight: bold;") : QString());
    m_creditButton->setStyleSheet(!m_debit ? QStringLiteral("color: #4CAF50; font-weight: bold;") : QString());
    m_noTarget->setVisible(transfer && !m_selector->target());
    m_preview->setVisible(m_touched);
    if (m_touched) {
        // Starts from the balance in the copy of the account given to the constructor; it is not
        // read again while the dialog is open.
        const Money preview = BankBooking::preview(Money::fromDouble(m_account.amount), request());
        m_preview->setText(QStringLiteral("New balance will be: ") + BankDisplay::grouped(preview));
        m_preview->setStyleSheet(QStringLiteral("color: %1;").arg(BankDisplay::balanceColor(preview).name()));
    }
    if (transfer) {
        m_confirm->setText(QStringLiteral("Confirm Transfer"));
        m_confirm->setStyleSheet(QStringLiteral("background: #2196F3; color: white;"));
    } else {
        m_confirm->setText(m_debit ? QStringLiteral("Confirm Payment") : QStringLiteral("Confirm Receipt"));
        m_confirm->setStyleSheet(m_debit ? QStringLiteral("background: #F44336; color: white;")
                                         : QStringLiteral("background: #4CAF50; color: white;"));
    }
}

void BankPaymentDialog::confirm()
{
    const BankBooking::Request r = request();
    const Result<QString> done = BankBooking::process(r);
    if (!done) {
        m_message = done.error();
        // The prefix decides the look: a text starting with "Transaction failed: " shows unchanged
        // in a red notification, while another one, say "No amount", goes to the bar as "Error: No
        // amount".
        if (m_message.startsWith(QStringLiteral("Transaction failed: ")))
            NotificationWidget::show(this, QColor(0xF4, 0x43, 0x36), NotificationWidget::Icon::Error, m_message);
        else
            errorBar(this, m_message);
        return;
    }
    m_message.clear();
    // The dialog is closing when the notice appears, so the notice needs another widget to sit on:
    // the parent, or the navigation window when there is none.
    QWidget* context = parentWidget() ? parentWidget() : Navigation::window();
    accept();
    NotificationWidget::show(context, QColor(0x4C, 0xAF, 0x50), NotificationWidget::Icon::Success, done.value());
}

void BankPaymentDialog::openFor(qint64 accountId, QWidget* parent)
{
    auto* banks = Registry::find<BankController>();
    const Result<BanksModel> account = banks->fetchBankById(accountId);
    if (!account) {
        const QString& why = account.error();
        // The reason is matched by its text: empty or starting with "No bank account" means not
        // found. Rewording that error in the controller would turn it into a load failure here.
        const bool missing = why.isEmpty() || why.startsWith(QStringLiteral("No bank account"));
        errorBar(parent, missing ? QStringLiteral("Bank not found") : withReason(QStringLiteral("Failed to load bank details"), why));
        return;
    }
    QList<BanksModel> others;
    for (const BanksModel& b : banks->banks())
        if (b.id != account->id)
            others << b;
    // open returns at once, so the dialog must outlive this function; it sits on the heap and is
    // deleted when closed.
    auto* dialog = new BankPaymentDialog(*account, others, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->QDialog::open();
}
