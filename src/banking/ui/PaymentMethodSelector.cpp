/*
 * Shows a method box and, below it, the details that belong to the chosen method. A change of
 * method or a picked target first updates the stored state, then showFor brings the visible parts
 * in line with it, and last a signal tells the dialog. Code that refills a box does so with its
 * signals blocked and calls showFor itself, since the handlers that would have done it stay
 * silent.
 */
#include "banking/ui/PaymentMethodSelector.h"

#include "banking/BankBooking.h"
#include "banking/ui/BankDisplay.h"
#include "widgets/DialogFrame.h"
#include "widgets/SteadyStack.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

PaymentMethodSelector::PaymentMethodSelector(QWidget* parent)
    : QWidget(parent)
    , m_method(new QComboBox(this))
    , m_targets(new QComboBox(this))
    , m_noTargets(new QLabel(QStringLiteral("No other bank accounts available"), this))
    , m_targetBalance(new QLabel(this))
    , m_cheque(new QPlainTextEdit(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Payment Method"), this));
    layout->addWidget(m_method);
    // One height for every method: choosing one moves nothing below the selector.
    m_details = new SteadyStack(this);
    // The order of the addPart calls fixes the part numbers showFor uses: 0 for cash, 1 for the
    // transfer, 2 for the cheque.
    m_details->addPart(nullptr); // cash: nothing more
    auto* transfer = new QWidget(m_details);
    auto* tv = new QVBoxLayout(transfer);
    tv->setContentsMargins(0, 0, 0, 0);
    m_targets->setParent(transfer);
    m_targets->setPlaceholderText(QStringLiteral("Transfer To Bank"));
    m_targets->setToolTip(QStringLiteral("Transfer To Bank"));
    tv->addWidget(m_targets);
    m_noTargets->setParent(transfer);
    m_noTargets->setStyleSheet(QStringLiteral("color: #F44336;"));
    tv->addWidget(m_noTargets);
    m_targetBalance->setParent(transfer);
    DialogFrame::keepRoom(m_targetBalance); // until a target is picked
    tv->addWidget(m_targetBalance);
    m_details->addPart(transfer);
    m_cheque->setPlaceholderText(QStringLiteral("Cheque No, Account Holder, etc."));
    m_cheque->setToolTip(QStringLiteral("Cheque Details"));
    m_cheque->setFixedHeight(m_cheque->fontMetrics().lineSpacing() * 2 + 16);
    m_details->addPart(m_cheque);
    layout->addWidget(m_details);
    fillMethods();

    // Leaving the transfer drops the target, its text and the row shown in the box together, so
    // that none of them outlives the others. The state is settled before methodChanged goes out,
    // so a listener can read the getters.
    connect(m_method, &QComboBox::currentIndexChanged, this, [this] {
        const QString method = selectedMethod();
        if (method != BankBooking::kTransfer) {
            m_target.reset();
            m_bankText.clear();
            const QSignalBlocker block(m_targets);
            m_targets->setCurrentIndex(-1);
        }
        showFor();
        emit methodChanged(method);
    });
    // The signal activated comes from a user's pick, not from setCurrentIndex, so refilling or
    // clearing the box never sets a target. The row is used directly as an index into m_banks.
    connect(m_targets, &QComboBox::activated, this, [this](int i) {
        if (i < 0 || i >= m_banks.size())
            return;
        m_target = m_banks.at(i);
        m_bankText = BankDisplay::label(*m_target);
        showFor();
        emit bankSelected(*m_target);
    });
    showFor();
}

void PaymentMethodSelector::fillMethods()
{
    // The choice is read before the box is emptied and looked up again afterwards. If its entry is
    // gone, as when a transfer is no longer allowed, findText gives -1 and row 0, cash, is taken.
    const QString keep = selectedMethod();
    const QSignalBlocker block(m_method);
    m_method->clear();
    m_method->addItem(BankBooking::kCash);
    if (m_allowTransfer)
        m_method->addItem(BankBooking::kTransfer);
    m_method->addItem(BankBooking::kCheque);
    const int i = m_method->findText(keep);
    m_method->setCurrentIndex(i < 0 ? 0 : i);
}

void PaymentMethodSelector::setAllowBankTransfer(bool allow)
{
    if (allow == m_allowTransfer)
        return;
    m_allowTransfer = allow;
    fillMethods();
    showFor();
}

void PaymentMethodSelector::setTargetBanks(const QList<BanksModel>& banks)
{
    // The box is filled in the order of m_banks, because the pick handler turns a row number back
    // into an account.
    m_banks = banks;
    const QSignalBlocker block(m_targets);
    m_targets->clear();
    for (const BanksModel& b : banks)
        m_targets->addItem(BankDisplay::label(b));
    m_targets->setCurrentIndex(-1);
    showFor();
}

QString PaymentMethodSelector::selectedMethod() const
{
    // The box has no text before it is first filled, and cash stands in for that.
    return m_method->currentText().isEmpty() ? BankBooking::kCash : m_method->currentText();
}

void PaymentMethodSelector::setSelectedMethod(const QString& method)
{
    // A method the box does not list is ignored. A listed one that differs from the current one
    // goes through the same handler as a user's choice, so methodChanged is emitted.
    const int i = m_method->findText(method);
    if (i >= 0)
        m_method->setCurrentIndex(i);
}

QString PaymentMethodSelector::chequeDetails() const
{
    return m_cheque->toPlainText();
}

QString PaymentMethodSelector::targetError() const
{
    return selectedMethod() == BankBooking::kTransfer && !m_target ? QStringLiteral("Please select a bank") : QString();
}

void PaymentMethodSelector::showFor()
{
    const QString method = selectedMethod();
    const bool transfer = method == BankBooking::kTransfer;
    // The account box and the notice take turns by whether there are accounts; the stack decides
    // whether either is seen.
    m_targets->setVisible(!m_banks.isEmpty());
    m_noTargets->setVisible(m_banks.isEmpty());
    m_targetBalance->setVisible(transfer && m_target.has_value());
    if (m_target)
        m_targetBalance->setText(QStringLiteral("Current Balance: ") + BankDisplay::grouped(Money::fromDouble(m_target->amount)));
    m_details->showPart(transfer ? 1 : method == BankBooking::kCheque ? 2 : 0);
}
