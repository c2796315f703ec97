/*
 * Builds the form for the first administrator and turns it into a stored, signed-in account. Each
 * field carries its own validator, and signUp runs them together before it looks at the terms box.
 * It then fills a UserModel and passes it to UserController, whose Outcome decides what follows: a
 * refusal is logged and shown and the form stays, while success remembers the sign-in, emits
 * signedUp and makes the dashboard the root page. The loading flag covers the stretch from the
 * checks to that result.
 */
#include "users/ui/SignUpScreen.h"

#include "core/WithReason.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "core/TimeUtil.h"
#include "users/UserController.h"
#include "widgets/FormKeys.h"
#include "widgets/GlassmorphicInput.h"
#include "widgets/Navigation.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// White at alpha 178 of 255, about 70 percent, for the icons on the dark background; the "already
// have an account" text uses the same value.
const QColor kIcon(255, 255, 255, 178);
}

QString SignUpScreen::validateName(const QString& text)
{
    return text.isEmpty() ? tk("please_enter_name") : TooLong::check({{tk("full_name"), text.trimmed()}}).error();
}

QString SignUpScreen::validateEmail(const QString& text)
{
    // Letters, digits, "_", "-" and "." before the at sign; a last part of 2 to 4.
    static const QRegularExpression re(QStringLiteral("^[\\w\\-.]+@([\\w-]+\\.)+[\\w-]{2,4}$"));
    // Tested before the pattern, which an empty text would fail as well, so that an empty field
    // asks for an address and does not call it invalid.
    if (text.isEmpty())
        return tk("please_enter_email");
    if (!re.match(text).hasMatch())
        return tk("please_enter_valid_email");
    return TooLong::check({{tk("email_address"), text.trimmed()}}).error();
}

// Five characters are refused and six accepted. QString::size counts UTF-16 units, so a character
// outside the basic plane, such as most emoji, counts as two.
QString SignUpScreen::validatePassword(const QString& text)
{
    if (text.isEmpty())
        return tk("please_enter_a_password");
    if (text.size() < 6)
        return tk("password_min_6");
    return {};
}

SignUpScreen::SignUpScreen(QWidget* parent)
    : QWidget(parent)
    , m_users(Registry::find<UserController>())
{
    setObjectName(QStringLiteral("signUpScreen"));
    m_card = buildCentredCard(this,
                              {{0, QColor(0x14, 0x1E, 0x30)}, {0.55, QColor(0x24, 0x3B, 0x55)}, {1, QColor(0x0B, 0x3D, 0x3A)}},
                              QStringLiteral("background: rgba(255,255,255,20); border-radius: 20px; "
                                             "border: 1px solid rgba(255,255,255,40);"));

    auto* v = new QVBoxLayout(m_card);
    v->setContentsMargins(36, 32, 36, 28);
    v->setSpacing(14);

    auto* title = new QLabel(tk("create_account"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("color: white; font-size: 28px; font-weight: 700; background: transparent;"));
    v->addWidget(title);

    m_name = new GlassmorphicInput(tk("full_name"), Icons::icon(Icons::Kind::Person, kIcon, 48), false);
    m_name->setObjectName(QStringLiteral("fullName"));
    m_name->setValidator(&SignUpScreen::validateName);
    m_email = new GlassmorphicInput(tk("email_address"), Icons::icon(Icons::Kind::Mail, kIcon, 48), false);
    m_email->setObjectName(QStringLiteral("email"));
    m_email->edit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_email->setValidator(&SignUpScreen::validateEmail);
    m_password = new GlassmorphicInput(tk("password"), Icons::icon(Icons::Kind::Lock, kIcon), true);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setValidator(&SignUpScreen::validatePassword);
    m_confirm = new GlassmorphicInput(tk("confirm_password"), Icons::icon(Icons::Kind::Lock, kIcon), true);
    m_confirm->setObjectName(QStringLiteral("confirmPassword"));
    // Reads the password field at the moment of the check, so a password changed after the
    // confirmation was typed is noticed at the next validation. Two empty fields agree here; it is
    // the password's own rule that refuses them.
    m_confirm->setValidator([this](const QString& text) {
        return text != m_password->text() ? tk("passwords_do_not_match") : QString();
    });
    // This order is the order on the card, and the Enter walk below lists the same fields in the
    // same sequence; a new field belongs in both, and in the loop of signUp.
    for (GlassmorphicInput* field : {m_name, m_email, m_password, m_confirm})
        v->addWidget(field);

    m_terms = new QCheckBox(tk("agree_terms"));
    m_terms->setObjectName(QStringLiteral("terms"));
    m_terms->setStyleSheet(QStringLiteral(
        "QCheckBox { color: rgba(255,255,255,210); background: transparent; }"
        "QCheckBox::indicator { width: 16px; height: 16px; border: 1px solid rgba(255,255,255,150); border-radius: 4px; }"
        "QCheckBox::indicator:checked { background: %1; border-color: %1; }").arg(Theme::accent.name()));
    v->addWidget(m_terms);

    m_submit = new QPushButton(tk("create_account"));
    m_submit->setObjectName(QStringLiteral("submit"));
    m_submit->setMinimumHeight(46);
    connect(m_submit, &QPushButton::clicked, this, &SignUpScreen::signUp);
    v->addWidget(m_submit);
    // Enter walks the fields and the terms to the button, and presses it there.
    FormKeys::walk(this, {m_name->edit(), m_email->edit(), m_password->edit(), m_confirm->edit(), m_terms}, m_submit);

    auto* signIn = new QHBoxLayout;
    signIn->addStretch();
    auto* already = new QLabel(tk("already_have_account"));
    already->setStyleSheet(QStringLiteral("color: rgba(255,255,255,178); background: transparent;"));
    signIn->addWidget(already);
    auto* signInButton = new QPushButton(tk("sign_in"));
    signInButton->setObjectName(QStringLiteral("signIn"));
    signInButton->setFlat(true);
    signInButton->setStyleSheet(QStringLiteral("QPushButton { color: #4DD0C4; font-weight: 600; }"));
    connect(signInButton, &QPushButton::clicked, this, &SignUpScreen::openLogin);
    signIn->addWidget(signInButton);
    signIn->addStretch();
    v->addLayout(signIn);
}

void SignUpScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A window of 801 gives a card of 600, while one of 800 gives nine tenths, 720. The limit
    // itself belongs to the proportional case.
    m_card->setFixedWidth(width() > 800 ? 600 : int(width() * 0.9));
}

// The disabled button stops clicks, and the flag stops calls that do not come through the button,
// as signUp is public. Both are set here so that they cannot disagree.
void SignUpScreen::setLoading(bool on)
{
    m_loading = on;
    m_submit->setEnabled(!on);
    m_submit->setText(on ? tk("creating_account") : tk("create_account"));
}

// Works in a fixed order: field checks, terms, account, sign-in, page change. Each early return
// before setLoading(true) leaves the page as it was, and each path after it calls
// setLoading(false).
void SignUpScreen::signUp()
{
    if (m_loading)
        return;
    bool valid = true;
    // validate is called on the left of the && so that it runs for each field. With valid on the
    // left, the first failure would short-circuit the rest: an empty name would leave a bad e-mail
    // unchecked until the next try.
    for (GlassmorphicInput* field : {m_name, m_email, m_password, m_confirm})
        valid = field->validate().isEmpty() && valid;
    if (!valid)
        return;
    if (!m_terms->isChecked()) {
        ToastHelper::showErrorToast(tk("accept_terms"), this);
        return;
    }
    setLoading(true);

    // Generated once and used for both id and branchId below, because the first administrator's
    // branch is identified by the user's own id. Two separate calls would break that link.
    const qint64 n = UniqueIdGenerator::generate();
    // Taken once so that lastlogin and updatedAt carry the same instant.
    const QString now = TimeUtil::nowLocalIso();
    UserModel account;
    account.id = n;
    account.serverId = ServerIdGenerator::generate();
    account.name = m_name->text().trimmed();
    account.email = m_email->text().trimmed();
    account.password = m_password->text().trimmed();
    account.role = QStringLiteral("admin");
    account.branchId = n;
    account.lastlogin = now;
    account.updatedAt = now;
    account.isDeleted = 0;
    // The users sync sends up the pending users of the branch, so the new account starts out as
    // one.
    account.syncStatus = QStringLiteral("pending");

    // An Outcome tests false on failure and carries the reason. The typed texts stay in the form
    // for another try, which generates fresh ids.
    if (const Outcome created = m_users->signUpFirstAdmin(account); !created) {
        dlog(QStringLiteral("Error during signup: ") + created.error());
        ToastHelper::showErrorToast(withReason(tk("registration_failed"), created.error()), this);
        setLoading(false);
        return;
    }
    // Reached only once the account has been created. The callback captures nothing of this page
    // and uses the navigation window, so it may also run after the page has been replaced.
    m_users->rememberSignIn(account.email, account.password, false, [](const Outcome& kept) {
        if (!kept) // long enough to be read: it says what the next start will do
            NotificationWidget::show(Navigation::window(), Theme::warning, NotificationWidget::Icon::Warning,
                                     UserController::passwordNotKeptNotice(), 12000);
    });
    // Shown on the window because this page is about to be replaced, whereas the failure message
    // above belongs to the page that stays.
    ToastHelper::showSuccessToast(tk("account_created"), window());
    setLoading(false);
    // Emitted before setRoot, so directly connected slots run while this page is still in place.
    emit signedUp();
    Navigation::setRoot(Navigation::Route::Dashboard);
}

// Back to the login page underneath, or a new one when this page is the root.
void SignUpScreen::openLogin()
{
    // LoginScreen pushes this page on top of itself, so a pop returns to that same login page and
    // does not build a second one. At depth 1 there is nothing underneath to return to.
    if (Navigation::depth() > 1)
        Navigation::pop();
    else
        Navigation::setRoot(Navigation::Route::Login);
}
