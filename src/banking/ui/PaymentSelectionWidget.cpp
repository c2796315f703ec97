/*
 * Offers three method buttons with the details of the chosen one, and reports the choice through a
 * callback. User actions go through choose, pickBank or an edit of the cheque note; the first two
 * change the state, redraw and then report, while an edit just reports. The whole display is
 * derived from m_method and m_bank in redraw, which also runs when the controller announces
 * changed banks, without a report. The getters filter the stored state by method, so a callback
 * and a dialog that asks later see the same values.
 */
#include "banking/ui/PaymentSelectionWidget.h"

#include "banking/BankController.h"
#include "core/Registry.h"
#include "widgets/DialogFrame.h"
#include "widgets/Icons.h"
#include "widgets/SteadyStack.h"
#include "widgets/Theme.h"
#include "widgets/UiKit.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

BankController* banks()
{
    return Registry::find<BankController>();
}

// A missing name reads "Unknown Bank" and a missing number leaves its place empty, so an account
// without either is listed as "Unknown Bank (Acc: )".
QString listed(const BanksModel& b)
{
    return b.bank_name.value_or(QStringLiteral("Unknown Bank")) + QStringLiteral(" (Acc: ") + b.account_no.value_or(QString())
           + QLatin1Char(')');
}

} // namespace

// An invisible picker drops the callback here and stores an empty one, which report tests before
// calling.
PaymentSelectionWidget::PaymentSelectionWidget(bool isVisible, Changed onChanged, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(isVisible ? std::move(onChanged) : Changed())
    , m_cheque(new QPlainTextEdit(this))
    , m_bankBox(new QComboBox(this))
    , m_noBanks(new QLabel(QStringLiteral("No banks available"), this))
    , m_balanceRow(new QWidget(this))
    , m_balance(new QLabel(m_balanceRow))
{
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QStringLiteral("Select Payment Method"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold;"));
    title->setAlignment(UiKit::readingStart() | Qt::AlignVCenter); // on an Arabic page too
    v->addWidget(title);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("paymentCard"));
    card->setStyleSheet(QStringLiteral("#paymentCard { background: white; border-radius: 10px; }"));
    auto* cv = new QVBoxLayout(card);
    auto* row = new QHBoxLayout();
    // The position in this array must equal the number of the PaymentMethod value: the click
    // handler casts the position to the method, and redraw compares the two to find the active
    // button.
    const std::pair<const char*, Icons::Kind> methods[] = {
        {"Cash", Icons::Kind::Payments}, {"Cheque", Icons::Kind::Receipt}, {"Online", Icons::Kind::Bank}};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(QString::fromLatin1(methods[i].first), card);
        // The icon kind is kept on the button because redraw makes the icon anew in the colour of
        // the current state.
        b->setProperty("iconKind", int(methods[i].second));
        b->setMinimumHeight(40);
        connect(b, &QPushButton::clicked, this, [this, i] { choose(PaymentMethod(i)); });
        row->addWidget(b, 1);
        m_buttons << b;
    }
    cv->addLayout(row);
    // One height for every method: choosing one moves nothing below the picker.
    m_details = new SteadyStack(card);
    // Parts must be added in the order of the PaymentMethod values, since redraw passes the
    // method's number to showPart.
    m_details->addPart(nullptr); // cash: nothing more
    m_cheque->setPlaceholderText(QStringLiteral("Cheque Number/Notes"));
    m_cheque->setToolTip(QStringLiteral("Cheque Number/Notes"));
    m_cheque->setFixedHeight(m_cheque->fontMetrics().lineSpacing() * 2 + 16);
    m_details->addPart(m_cheque);
    auto* online = new QWidget(m_details);
    auto* ov = new QVBoxLayout(online);
    ov->setContentsMargins(0, 0, 0, 0);
    m_bankBox->setParent(online);
    m_bankBox->setPlaceholderText(QStringLiteral("Select Bank"));
    m_bankBox->setToolTip(QStringLiteral("Select Bank"));
    ov->addWidget(m_bankBox);
    m_noBanks->setParent(online);
    ov->addWidget(m_noBanks);
    m_balanceRow->setParent(online);
    auto* br = new QHBoxLayout(m_balanceRow);
    br->setContentsMargins(0, 0, 0, 0);
    br->addWidget(new QLabel(QStringLiteral("Available Balance:"), m_balanceRow));
    br->addStretch();
    m_balance->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(Theme::primary.name()));
    br->addWidget(m_balance);
    DialogFrame::keepRoom(m_balanceRow); // until an account is picked
    ov->addWidget(m_balanceRow);
    m_details->addPart(online);
    cv->addWidget(m_details);
    v->addWidget(card);
    v->addStretch();

    connect(m_cheque, &QPlainTextEdit::textChanged, this, &PaymentSelectionWidget::report);
    connect(m_bankBox, &QComboBox::activated, this, &PaymentSelectionWidget::pickBank);
    // Accounts can change while the dialog is open, so the list is rebuilt on each such signal.
    connect(banks(), &BankController::banksChanged, this, &PaymentSelectionWidget::redraw);
    if (!isVisible)
        setVisible(false);
    redraw();
}

std::optional<BanksModel> PaymentSelectionWidget::bank() const
{
    return m_method == PaymentMethod::onlineTransfer ? m_bank : std::nullopt;
}

std::optional<QString> PaymentSelectionWidget::cheque() const
{
    return m_method == PaymentMethod::cheque ? std::optional(m_cheque->toPlainText()) : std::nullopt;
}

// The account is dropped before the redraw, so the rebuilt list has no row selected and the
// balance is hidden by the time the callback runs.
void PaymentSelectionWidget::choose(PaymentMethod method)
{
    m_method = method;
    if (method != PaymentMethod::onlineTransfer)
        m_bank.reset();
    redraw();
    report();
}

// The index refers to m_listed, the copy taken when the box was last filled, so it matches the
// rows the user saw. An index outside it changes nothing and reports nothing.
void PaymentSelectionWidget::pickBank(int index)
{
    if (index < 0 || index >= m_listed.size())
        return;
    m_bank = m_listed.at(index);
    redraw();
    report();
}

void PaymentSelectionWidget::report()
{
    if (m_onChanged)
        m_onChanged(bank(), m_method, cheque());
}

void PaymentSelectionWidget::redraw()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        QPushButton* b = m_buttons.at(i);
        const bool on = int(m_method) == i;
        const QColor colour = on ? Theme::accent : Theme::muted;
        b->setIcon(Icons::icon(Icons::Kind(b->property("iconKind").toInt()), colour));
        b->setStyleSheet(on ? QStringLiteral("QPushButton { border: 1.5px solid %1; border-radius: 8px; background: %2;"
                                             " color: %1; font-weight: bold; }")
                                  .arg(Theme::accent.name(), Theme::rgba(Theme::accent, 26))
                            : QStringLiteral("QPushButton { border: 1px solid #E0E0E0; border-radius: 8px; background: white;"
                                             " color: %1; }")
                                  .arg(Theme::muted.name()));
    }
    const bool online = m_method == PaymentMethod::onlineTransfer;
    m_details->showPart(int(m_method));
    const bool none = banks()->banks().isEmpty();
    m_noBanks->setVisible(none);
    m_bankBox->setVisible(!none);
    m_listed = banks()->banks();
    // Blocked until the function returns, so that emptying, filling and reselecting the box reach
    // no listener as if they were changes of the choice.
    const QSignalBlocker block(m_bankBox);
    m_bankBox->clear();
    int at = -1;
    // The picked account is found again by id, as its row may have moved. The count before adding
    // is the row the entry will get: with ids 4, 7, 9 and 7 picked, at becomes 1. With no pick it
    // stays -1 and the placeholder shows.
    for (const BanksModel& b : m_listed) {
        if (m_bank && b.id == m_bank->id)
            at = m_bankBox->count();
        m_bankBox->addItem(listed(b));
    }
    m_bankBox->setCurrentIndex(at);
    m_balanceRow->setVisible(online && m_bank.has_value());
    m_balance->setText(m_bank ? Money::fromDouble(m_bank->amount).plain() : QString());
}
