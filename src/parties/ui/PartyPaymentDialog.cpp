/*
 * Takes a payment or receipt for one party and books it while the dialog is still open. openFor
 * reads the party and builds the dialog around a PartyPayment, which holds the party, direction,
 * amount and method; the widgets only write into it and draw from it. Typing an amount or tapping
 * a direction first changes that object and then calls redraw, so the buttons, colours and
 * projected balance come from one state. Confirm asks the object for a refusal, then books, and
 * closes the dialog only on success.
 */
#include "parties/ui/PartyPaymentDialog.h"

#include "banking/ui/BankDisplay.h"
#include "banking/ui/PaymentSelectionWidget.h"
#include "core/ShopCurrency.h"
#include "i18n/I18n.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"
#include "widgets/UiKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The colours serve two purposes: balanceColor picks one by the sign of an amount, and redraw uses
// red as the accent of the default direction and green for the other.
const QColor kRed {0xE5, 0x39, 0x35};
const QColor kGreen {0x43, 0xA0, 0x47};
const QColor kGrey {0x61, 0x61, 0x61};

QString grouped(Money m)
{
    return shopCurrency() + QLatin1Char(' ') + m.grouped();
}

} // namespace

// The caller gets a pointer it does not own: WA_DeleteOnClose destroys the dialog once it closes,
// so the pointer must not be kept past that. open() returns at once, so code after this call runs
// while the dialog is still showing. A party that can't be loaded gives nullptr.
PartyPaymentDialog* PartyPaymentDialog::openFor(PartyPayment::Party party, qint64 id, QWidget* parent)
{
    const auto shown = PartyPayment::load(party, id);
    if (!shown) {
        NotificationWidget::show(parent, BankDisplay::red, NotificationWidget::Icon::Error,
                                 party == PartyPayment::Party::Customer ? QStringLiteral("customer not found")
                                                                        : tk("supplier_not_found"));
        return nullptr;
    }
    auto* dialog = new PartyPaymentDialog(PartyPayment(party, *shown), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

// Tests the sign only, not the size: 500 gives red, -200 gives green and exactly 0 gives grey.
QColor PartyPaymentDialog::balanceColor(Money balance)
{
    return balance > Money() ? kRed : balance < Money() ? kGreen : kGrey;
}

// Both arguments are needed at each call, though only one is used: a customer dialog shows the
// English text and ignores the key, a supplier dialog looks up the key and ignores the English.
QString PartyPaymentDialog::text(const char* english, const char* key) const
{
    return m_payment.party() == PartyPayment::Party::Customer ? QString::fromUtf8(english) : tk(key);
}

PartyPaymentDialog::PartyPaymentDialog(PartyPayment payment, QWidget* parent)
    : QDialog(parent)
    , m_payment(std::move(payment))
{
    setObjectName(QStringLiteral("partyPaymentDialog"));
    setMinimumWidth(460);
    const PartyPayment::Shown& party = m_payment.shown();
    const bool customer = m_payment.party() == PartyPayment::Party::Customer;
    setWindowTitle(party.name);

    const DialogFrame::Parts frame = DialogFrame::make(this);
    QWidget* page = frame.body;
    auto* v = new QVBoxLayout(page);

    v->addWidget(UiKit::dialogTitleRow(party.name, this));
    // A missing value and an empty string are treated alike, so the line stays in place with "Not
    // provided" instead of ending after the colon.
    const auto info = [&](const char* english, const char* key, const std::optional<QString>& value) {
        const QString shown = value && !value->isEmpty() ? *value : text("Not provided", "not_provide");
        auto* l = new QLabel(text(english, key) + QStringLiteral(": ") + shown, page);
        l->setStyleSheet(QStringLiteral("color: %1;").arg(Theme::darkText.name()));
        l->setAlignment(UiKit::readingStart() | Qt::AlignVCenter); // English lines on an Arabic page too
        v->addWidget(l);
    };
    info("Phone", "phone", party.phone);
    info("Address", "address", party.address);

    const QColor c = balanceColor(party.balance);
    auto* box = new QLabel(text("CURRENT BALANCE", "current_balance") + QStringLiteral("\n") + grouped(party.balance), page);
    box->setObjectName(QStringLiteral("currentBalance"));
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(QStringLiteral("color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 10px; "
                                      "font-weight: bold; font-size: 16px;")
                           .arg(c.name(), Theme::rgba(c, 20), Theme::rgba(c, 80)));
    v->addWidget(box);

    auto* segments = new QHBoxLayout;
    m_defaultButton = new QPushButton(text("Receive", "pay"), page);
    m_defaultButton->setToolTip(customer ? QStringLiteral("Receiving payment from customer") : tk("you_are_paying_to_supplier"));
    m_otherButton = new QPushButton(text("Pay", "receive"), page);
    m_otherButton->setToolTip(customer ? QStringLiteral("You are paying to customer")
                                       : tk("you_are_receiving_payment_from_supplier"));
    // Qt makes push buttons in a dialog auto-default, so Enter in the amount field could click a
    // direction button. Turning that off here, and on Cancel and Confirm below, leaves Enter to
    // the key handling set up by FormKeys.
    for (auto* b : {m_defaultButton, m_otherButton}) {
        b->setCheckable(true);
        b->setAutoDefault(false);
        segments->addWidget(b);
    }
    connect(m_defaultButton, &QPushButton::clicked, this, [this] { chooseDirection(true); });
    connect(m_otherButton, &QPushButton::clicked, this, [this] { chooseDirection(false); });
    v->addLayout(segments);

    m_amount = new QLineEdit(page);
    m_amount->setObjectName(QStringLiteral("amountField"));
    m_amount->setPlaceholderText(text("Amount", "amount") + QStringLiteral(" (") + shopCurrency() + QLatin1Char(')'));
    // textChanged also fires when code sets the text, so the payment follows the field however it
    // is filled. The amount must reach m_payment before redraw, which reads the projected balance
    // from there.
    connect(m_amount, &QLineEdit::textChanged, this, [this](const QString& t) {
        m_payment.setAmountText(t);
        redraw();
    });
    FieldFocus::selectsNumbers({m_amount});
    v->addWidget(m_amount);

    m_pickerHolder = new QVBoxLayout;
    v->addLayout(m_pickerHolder);
    m_projection = new QLabel(page);
    m_projection->setObjectName(QStringLiteral("projection"));
    m_projection->setAlignment(Qt::AlignCenter);
    DialogFrame::keepRoom(m_projection, 2); // "New balance will be:" and the amount
    v->addWidget(m_projection);
    v->addStretch(1);

    QHBoxLayout* buttons = frame.buttons;
    QPushButton* cancel = UiKit::outlinedButton(text("Cancel", "cancel"), Icons::Kind::Close);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    m_confirm = new QPushButton(page);
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setAutoDefault(false);
    connect(m_confirm, &QPushButton::clicked, this, &PartyPaymentDialog::confirm);
    buttons->addWidget(m_confirm);
    FormKeys::walk(this, {m_amount}, m_confirm);

    // Comes after all the widgets exist, because redraw touches the amount field, the projection
    // and the confirm button without checking them. It also creates the first picker.
    chooseDirection(true);
    m_projection->hide(); // until the amount is edited or a direction tapped
}

// The old state has to be read before setDefaultDirection overwrites it. In the constructor
// m_picker is still null, so wasDefault is false and a picker is built even if the payment already
// stands in its default direction. A second tap on the default button finds wasDefault true and
// enters neither branch, so the picker and the bank chosen in it survive.
void PartyPaymentDialog::chooseDirection(bool isDefault)
{
    const bool wasDefault = m_payment.isDefaultDirection() && m_picker;
    m_payment.setDefaultDirection(isDefault);
    // The picker shows in the default direction only and starts at Cash each time it shows.
    if (isDefault && !wasDefault) {
        // Without this reset, a bank chosen before switching away and back would stay in the
        // payment while the new picker shows Cash.
        m_payment.setMethod(PartyPayment::kCash);
        m_picker = new PaymentSelectionWidget(
            true,
            [this](const std::optional<BanksModel>& bank, PaymentMethod method, const std::optional<QString>&) {
                // The bank's id goes along only when the picker reports a bank; otherwise the id
                // is passed as empty. The callback's third value is not used.
                m_payment.setMethod(paymentMethodName(method), bank ? std::optional<qint64>(bank->id) : std::nullopt);
            },
            this);
        m_pickerHolder->addWidget(m_picker);
    } else if (!isDefault && m_picker) {
        // Deleting the widget also takes it out of the layout and out of the dialog's children.
        // The pointer must become null with it, since the test above and picker() both rely on it.
        delete m_picker;
        m_picker = nullptr;
    }
    redraw();
}

void PartyPaymentDialog::redraw()
{
    const bool isDefault = m_payment.isDefaultDirection();
    const bool customer = m_payment.party() == PartyPayment::Party::Customer;
    const QColor accent = isDefault ? kRed : kGreen;
    // A click on a checkable button toggles it, so tapping the direction already chosen would
    // switch it off. Setting both buttons from the payment restores the pair. setChecked emits no
    // clicked signal, so this does not call chooseDirection again.
    m_defaultButton->setChecked(isDefault);
    m_otherButton->setChecked(!isDefault);
    for (auto* b : {m_defaultButton, m_otherButton}) {
        const bool on = b->isChecked();
        b->setStyleSheet(QStringLiteral("QPushButton { padding: 8px; border: 1px solid #DDD; border-radius: 8px; color: %1; "
                                        "background: %2; font-weight: %3; }")
                             .arg(on ? accent.name() : Theme::hint.name(), on ? QStringLiteral("white") : QStringLiteral("#F5F5F5"),
                                  on ? QStringLiteral("bold") : QStringLiteral("normal")));
    }
    // The thicker outline of the focus takes from the padding: the field keeps its size.
    m_amount->setStyleSheet(QStringLiteral("QLineEdit { padding: 8px; border: 1px solid #BDBDBD; border-radius: 8px; } "
                                           "QLineEdit:focus { padding: 7px; border: 2px solid %1; }")
                                .arg(accent.name()));
    m_confirm->setText(isDefault ? (customer ? QStringLiteral("Confirm Payment") : tk("confirm_payment"))
                                 : (customer ? QStringLiteral("Confirm Receipt") : tk("confirm_receipt")));
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; padding: 8px 16px; "
                                            "border: none; border-radius: 8px; }")
                                 .arg(accent.name()));
    // The colour follows the sign of the projected balance, not the direction: a projection of -50
    // is green even while the accent is red.
    if (const auto& projected = m_payment.projected()) {
        const QColor c = balanceColor(*projected);
        m_projection->setText(text("New balance will be:", "new_balance_will_be") + QLatin1Char('\n') + grouped(*projected));
        m_projection->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(c.name()));
        m_projection->show();
    }
}

void PartyPaymentDialog::confirm()
{
    // The refusal is asked for before anything is booked, so at this point the user can correct
    // the entry and press the button again.
    if (const QString why = m_payment.refusal(); !why.isEmpty()) {
        NotificationWidget::show(this, BankDisplay::red, NotificationWidget::Icon::Error, why);
        return;
    }
    // The booking happens here, and the result carries either the error text or the success
    // message. On an error the fields are left untouched for another try.
    const Result<QString> r = m_payment.confirm();
    if (!r) {
        NotificationWidget::show(this, BankDisplay::red, NotificationWidget::Icon::Error, r.error());
        return;
    }
    // The parent is taken before accept() closes the dialog, because the success message has to
    // appear over the page that remains, not over a window that is going away.
    QWidget* over = parentWidget();
    accept();
    NotificationWidget::show(over, Theme::success, NotificationWidget::Icon::Success, r.value());
}
