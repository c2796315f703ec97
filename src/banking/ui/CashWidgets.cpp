/*
 * Shows the cash in hand on a home card and lets the user book a deposit or withdrawal in a
 * dialog. The card follows the controller's cashInHandChanged signal. Its button opens a new
 * dialog, which takes the balance once when built and previews the new one as the amount or side
 * changes. Preview and save pass the same kind of entry to CashManagement, so this code only draws
 * the result, shows an error or closes.
 */
#include "banking/ui/CashWidgets.h"

#include "banking/CashInHandController.h"
#include "banking/ui/BankDisplay.h"
#include "core/Registry.h"
#include "core/ShopCurrency.h"
#include "i18n/I18n.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/FormKeys.h"
#include "widgets/Icons.h"
#include "widgets/Navigation.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The controller may hold no cash record yet; that counts as zero, so callers need no case of
// their own for it.
Money cashNow()
{
    const auto& cash = Registry::find<CashInHandController>()->cashInHand();
    return cash ? Money::fromDouble(cash->cash_in_hand) : Money();
}

QString colored(const QColor& c)
{
    return QStringLiteral("color: %1;").arg(c.name());
}

// Keeps a label at the end of its field, vertically centred.
class SuffixPlacer : public QObject {
public:
    // Owned by the field it serves, so the filter lasts as long as the field and needs no deleting
    // by hand.
    SuffixPlacer(QLabel* suffix, QLineEdit* field)
        : QObject(field)
        , m_suffix(suffix)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Placement depends only on the field's size, so it is redone at each resize, the first
        // one included. The label is fitted to its text before its width is used.
        if (event->type() == QEvent::Resize) {
            auto* field = static_cast<QLineEdit*>(watched);
            m_suffix->adjustSize();
            // The text keeps clear of it, at the right or (right to left) the left.
            const int room = m_suffix->width() + 8;
            const bool rtl = field->layoutDirection() == Qt::RightToLeft;
            field->setTextMargins(rtl ? room : 0, 0, rtl ? 0 : room, 0);
            // Worked out for left to right, then mirrored by visualRect. With a field of 200 by 30
            // and a label of 40 by 16, the text margin is 48 and the label stands at x 152, y 7;
            // right to left it moves to x 8.
            const QRect end(field->width() - m_suffix->width() - 8, (field->height() - m_suffix->height()) / 2,
                            m_suffix->width(), m_suffix->height());
            m_suffix->setGeometry(QStyle::visualRect(field->layoutDirection(), field->rect(), end));
        }
        // The event is passed on, as the field still has to handle its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* m_suffix;
};

} // namespace

CashDisplayWidget::CashDisplayWidget(QWidget* parent)
    : QWidget(parent)
    , m_balance(new QLabel(this))
{
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout();
    auto* icon = new QLabel(this);
    icon->setPixmap(Icons::pixmap(Icons::Kind::Wallet, Theme::accent, 24));
    head->addWidget(icon);
    head->addWidget(new QLabel(tk("cash_balance"), this), 1);
    v->addLayout(head);
    m_balance->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold;"));
    v->addWidget(m_balance);
    v->addStretch();
    auto* manage = new QPushButton(tk("manage_cash"), this);
    manage->setStyleSheet(Theme::accentButtonStyle());
    // A new dialog for each click, so it starts from the balance of that moment. open() returns at
    // once, which is why the dialog lives on the heap and deletes itself when closed.
    connect(manage, &QPushButton::clicked, this, [this] {
        auto* dialog = new CashManagementWidget(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    v->addWidget(manage);
    connect(Registry::find<CashInHandController>(), &CashInHandController::cashInHandChanged, this,
            &CashDisplayWidget::redraw);
    ReloadNotice::follow(this, Registry::find<CashInHandController>());
    redraw();
}

// Writes the amount and its colour: below zero is red, zero and above green. The font is repeated
// with the colour because setting a style sheet replaces the whole of the previous one.
void CashDisplayWidget::redraw()
{
    const Money cash = cashNow();
    // The card writes the currency glued to the amount.
    m_balance->setText(shopCurrency() + cash.grouped());
    m_balance->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; ")
                             + colored(cash < Money() ? BankDisplay::red : BankDisplay::green));
}

// m_currentBalance is read here and stays fixed while the dialog is open; the preview and its
// colour are both measured against it.
CashManagementWidget::CashManagementWidget(QWidget* parent)
    : QDialog(parent)
    , m_currentBalance(cashNow())
    , m_current(new QLabel(this))
    , m_depositButton(new QPushButton(tk("deposit"), this))
    , m_withdrawButton(new QPushButton(tk("withdraw"), this))
    , m_amount(new QLineEdit(this))
    , m_note(new QPlainTextEdit(this))
    , m_preview(new QLabel(this))
    , m_save(new QPushButton(tk("save_transaction"), this))
{
    setWindowTitle(tk("cash_management"));
    const DialogFrame::Parts frame = DialogFrame::make(this);
    auto* v = new QVBoxLayout(frame.body);
    auto* head = new QHBoxLayout();
    auto* wallet = new QLabel(this);
    wallet->setPixmap(Icons::pixmap(Icons::Kind::Wallet, BankDisplay::green, 24));
    head->addWidget(wallet);
    auto* title = new QLabel(tk("cash_management"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    head->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setIcon(Icons::icon(Icons::Kind::Close, Theme::darkText));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    v->addLayout(head);
    v->addWidget(new QLabel(tk("current_cash_balance"), this));
    m_current->setText(BankDisplay::grouped(m_currentBalance));
    m_current->setStyleSheet(QStringLiteral("font-weight: bold;"));
    v->addWidget(m_current);
    auto* sw = new QHBoxLayout();
    sw->addWidget(m_depositButton);
    sw->addWidget(m_withdrawButton);
    v->addLayout(sw);
    connect(m_depositButton, &QPushButton::clicked, this, [this] { setDeposit(true); });
    connect(m_withdrawButton, &QPushButton::clicked, this, [this] { setDeposit(false); });
    auto* amountCaption = new QLabel(tk("amount"), this);
    FieldFocus::clickFocuses(amountCaption, m_amount);
    v->addWidget(amountCaption);
    auto* validator = new QDoubleValidator(this);
    // The C locale makes the point the decimal mark, whatever language the system uses.
    validator->setLocale(QLocale::c());
    m_amount->setValidator(validator);
    m_amount->addAction(Icons::icon(Icons::Kind::Payments, Theme::muted), QLineEdit::LeadingPosition);
    // The currency code stands after the amount, inside the field.
    auto* suffix = new QLabel(shopCurrency(), m_amount);
    suffix->setObjectName(QStringLiteral("currencySuffix"));
    suffix->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(Theme::muted.name()));
    // Installed before the dialog is first laid out, so the first resize already puts the currency
    // in its place.
    m_amount->installEventFilter(new SuffixPlacer(suffix, m_amount));
    FieldFocus::selectsNumbers({m_amount});
    v->addWidget(m_amount);
    connect(m_amount, &QLineEdit::textChanged, this, [this] {
        m_touched = true;
        calculateNewBalance();
    });
    auto* noteCaption = new QLabel(tk("note_purpose"), this);
    FieldFocus::clickFocuses(noteCaption, m_note);
    v->addWidget(noteCaption);
    m_note->setPlaceholderText(tk("eg_opening_balance"));
    m_note->setFixedHeight(m_note->fontMetrics().lineSpacing() * 2 + 16);
    v->addWidget(m_note);
    DialogFrame::keepRoom(m_preview);
    v->addWidget(m_preview);
    v->addStretch(1);
    QHBoxLayout* buttons = frame.buttons;
    auto* cancel = new QPushButton(tk("cancel"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, &CashManagementWidget::save);
    buttons->addWidget(cancel);
    buttons->addWidget(m_save);
    FormKeys::walk(this, {m_amount, m_note}, m_save);
    setDeposit(true);
    // setDeposit() gives the buttons their first look but also marks the form as touched. The mark
    // is taken back here, so the preview stays hidden until the user types an amount or picks a
    // side.
    m_touched = false;
    calculateNewBalance();
}

// Switches the side and recolours the form to match: green for a deposit, red for a withdrawal.
// The button not chosen gets an empty style sheet, which returns it to its plain look. The typed
// amount is kept and previewed again for the new side.
void CashManagementWidget::setDeposit(bool deposit)
{
    m_deposit = deposit;
    m_touched = true;
    const QColor side = deposit ? BankDisplay::green : BankDisplay::red;
    m_depositButton->setStyleSheet(deposit ? QStringLiteral("background: #4CAF50; color: white;") : QString());
    m_withdrawButton->setStyleSheet(!deposit ? QStringLiteral("background: #F44336; color: white;") : QString());
    m_amount->setStyleSheet(QStringLiteral("QLineEdit:focus { border: 2px solid %1; }").arg(side.name()));
    m_save->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(side.name()));
    calculateNewBalance();
}

void CashManagementWidget::calculateNewBalance()
{
    m_preview->setVisible(m_touched);
    if (!m_touched)
        return;
    // The note is left empty because only the sum is wanted. From a balance of 1000, a result of
    // 700 is drawn red; an unchanged or higher balance is green.
    const Money next = CashManagement::preview(m_currentBalance, {m_deposit, m_amount->text(), {}});
    m_preview->setText(tk("new_cash_will_be") + QLatin1Char(' ') + BankDisplay::grouped(next));
    m_preview->setStyleSheet(colored(next < m_currentBalance ? BankDisplay::red : BankDisplay::green));
}

// Sends the amount as typed, leaving its checks to CashManagement::save. On failure the error is
// shown and the dialog stays open with its input, so the user can correct it; only success closes
// it.
void CashManagementWidget::save()
{
    const Result<Money> r = CashManagement::save({m_deposit, m_amount->text(), m_note->toPlainText()});
    if (!r) {
        NotificationWidget::show(this, BankDisplay::red, NotificationWidget::Icon::Error, r.error());
        return;
    }
    accept();
}
