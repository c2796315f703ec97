/*
 * Runs the sign-in page: a centred card whose stack holds the form and a busy bar, with a logo
 * that follows the shop in Session. A click or Enter on the button leads to login, which checks
 * the two texts, switches the card to the busy bar and hands them to UserController. The answer
 * comes back in a callback that either completes the sign-in and opens the dashboard, or shows an
 * error and brings the form back. A remembered sign-in takes a shorter path: once the event loop
 * runs, isLogin loads the current user and goes straight to openDashboard. Both paths end there,
 * so signedIn is emitted in one place.
 */
#include "users/ui/LoginScreen.h"

#include "core/AppPaths.h"
#include "core/FirstFrame.h"
#include "i18n/I18n.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "users/UserController.h"
#include "widgets/FieldFocus.h"
#include "widgets/GlassmorphicInput.h"
#include "widgets/Navigation.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QCheckBox>
#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor kFieldIcon(0x60, 0x60, 0x60);

// A label line above a filled, outlined text field with a leading icon.
QWidget* buildTextField(QLineEdit* edit, const QString& label, const QString& hint, const QIcon& icon,
                        bool passwordField)
{
    // Created without a parent: the caller adds the box to a layout, which gives it one. The
    // caption and the edit become children of the box through its own layout, so the caller keeps
    // only a plain pointer to the edit.
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* caption = new QLabel(label);
    caption->setStyleSheet(QStringLiteral("font-weight: 600; color: #333;"));
    layout->addWidget(caption);
    edit->setPlaceholderText(hint);
    edit->addAction(icon, QLineEdit::LeadingPosition);
    edit->setMinimumHeight(42);
    // The accent colour is filled in when the field is built, so the style sheet keeps that colour
    // for the life of the field.
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: #F4F6F8; border: 1px solid #D0D5DA; border-radius: 10px; "
                                       "padding: 4px 8px; font-size: 15px; color: #222; }"
                                       "QLineEdit:focus { border: 2px solid %1; }")
                            .arg(Theme::accent.name()));
    if (passwordField) {
        edit->setEchoMode(QLineEdit::Password);
        addVisibilityToggle(edit, kFieldIcon);
    }
    layout->addWidget(edit);
    FieldFocus::clickFocuses(box, edit);
    return box;
}

// Gives a square pixmap of the given size with the logo centred and its corners rounded. The logo
// keeps its proportions: a 200 by 100 source at size 80 becomes 80 by 40 and is drawn at (0, 20),
// with transparent bands above and below. The rounding then shows only where the picture reaches a
// corner of the square.
QPixmap roundedLogo(const QPixmap& source, int size)
{
    QPixmap out(size, size);
    // A new QPixmap holds undefined pixels, so it is cleared before anything is drawn; otherwise
    // the bands and the cut corners would show them.
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), 12, 12);
    p.setClipPath(clip);
    const QPixmap fitted = source.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    p.drawPixmap((size - fitted.width()) / 2, (size - fitted.height()) / 2, fitted);
    return out;
}

} // namespace

// buildUi comes first because updateLogo and updateFirstRunButtons use the label and buttons it
// creates. Each of those two is connected to its signal and also called once, since the signals
// report only later changes. m_users is used without a null check, so the controller has to be
// obtainable from Registry when this page is built.
LoginScreen::LoginScreen(QWidget* parent)
    : QWidget(parent)
    , m_users(Registry::find<UserController>())
{
    setObjectName(QStringLiteral("loginScreen"));
    buildUi();

    connect(&Session::instance(), &Session::shopChanged, this, &LoginScreen::updateLogo);
    updateLogo();

    connect(m_users, &UserController::usersChanged, this, &LoginScreen::updateFirstRunButtons);
    updateFirstRunButtons();

    // After the first frame: the remembered start, and the focus on the e-mail field.
    QTimer::singleShot(0, this, [this] {
        // With the page as context object, Qt drops this call if the page is destroyed before the
        // timer fires. The focus is requested whether or not isLogin has opened the dashboard.
        isLogin();
        m_email->setFocus();
    });
}

void LoginScreen::buildUi()
{
    m_card = buildCentredCard(this,
                              {{0, QColor(0x0F, 0x20, 0x27)}, {0.5, QColor(0x20, 0x3A, 0x43)}, {1, QColor(0x2C, 0x53, 0x64)}},
                              QStringLiteral("background: white; border-radius: 18px;"));

    m_cardStack = new QStackedWidget(m_card);
    auto* cardLayout = new QVBoxLayout(m_card);
    cardLayout->setContentsMargins(32, 28, 32, 24);
    cardLayout->addWidget(m_cardStack);

    auto* form = new QWidget;
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(14);

    m_logo = new QLabel;
    m_logo->setObjectName(QStringLiteral("logo"));
    // The same 80 pixels that updateLogo passes to roundedLogo, so a shop logo fills the label
    // exactly; the smaller fallback picture is centred in it.
    m_logo->setFixedSize(80, 80);
    m_logo->setAlignment(Qt::AlignCenter);
    v->addWidget(m_logo, 0, Qt::AlignHCenter);

    auto* title = new QLabel(tk("login"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 700; color: %1;").arg(Theme::accent.name()));
    v->addWidget(title);

    m_email = new QLineEdit;
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    v->addWidget(buildTextField(m_email, tk("email"), tk("email_hint"),
                                Icons::icon(Icons::Kind::Mail, kFieldIcon, 48), false));

    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("password"));
    v->addWidget(buildTextField(m_password, tk("password"), QStringLiteral("••••••••"),
                                Icons::icon(Icons::Kind::Lock, kFieldIcon), true));

    auto* options = new QHBoxLayout;
    m_remember = new QCheckBox(tk("remember_me"));
    m_remember->setObjectName(QStringLiteral("rememberMe"));
    m_remember->setChecked(true);
    options->addWidget(m_remember);
    options->addStretch();
    auto* forgot = new QPushButton(tk("forgot_password"));
    forgot->setObjectName(QStringLiteral("forgotPassword"));
    forgot->setFlat(true);
    options->addWidget(forgot); // offers nothing yet
    v->addLayout(options);

    m_loginButton = new QPushButton(tk("login"));
    m_loginButton->setObjectName(QStringLiteral("loginButton"));
    m_loginButton->setMinimumHeight(44);
    connect(m_loginButton, &QPushButton::clicked, this, &LoginScreen::login);
    v->addWidget(m_loginButton);

    m_restore = new QPushButton(tk("restore_backup"));
    m_restore->setObjectName(QStringLiteral("restoreBackup"));
    m_restore->setFlat(true);
    connect(m_restore, &QPushButton::clicked, this,
            [this] { Navigation::run(Navigation::Route::ImportDatabase, this); });
    v->addWidget(m_restore);

    m_signup = new QPushButton(tk("signup"));
    m_signup->setObjectName(QStringLiteral("signupButton"));
    m_signup->setMinimumHeight(40);
    // The two-string form of arg fills all markers in one pass: the accent goes into both the text
    // colour and the border through %1, the hover tint into %2.
    m_signup->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; "
                                           "border: 1px solid %1; border-radius: 8px; }"
                                           "QPushButton:hover { background: %2; }")
                                .arg(Theme::accent.name(), Theme::rgba(Theme::accent, 20)));
    connect(m_signup, &QPushButton::clicked, this, &LoginScreen::openSignUp);
    v->addWidget(m_signup);

    auto* footer = new QLabel(QStringLiteral("DirudirEVU © ") + QString::number(QDate::currentDate().year()));
    footer->setObjectName(QStringLiteral("footer"));
    footer->setAlignment(Qt::AlignCenter);
    footer->setStyleSheet(QStringLiteral("color: #8A8F94; font-size: 12px;"));
    v->addWidget(footer);
    // The form has to be added first and the busy page second: setLoading chooses between them by
    // index, 0 and 1.
    m_cardStack->addWidget(form);

    auto* busy = new QWidget;
    auto* busyLayout = new QVBoxLayout(busy);
    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("progress"));
    // Equal minimum and maximum put a QProgressBar in its busy state, which moves without showing
    // a percentage.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(160);
    busyLayout->addStretch();
    busyLayout->addWidget(progress, 0, Qt::AlignCenter);
    busyLayout->addStretch();
    m_cardStack->addWidget(busy);

    // eventFilter treats a watched widget that is neither the e-mail nor the password field as the
    // login button, so a further widget added here needs its own branch there. The casts give the
    // list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(m_email), static_cast<QWidget*>(m_password),
                       static_cast<QWidget*>(m_loginButton)})
        w->installEventFilter(this);
}

void LoginScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    // The limits themselves belong to the lower step: a width of 1001 gives a card of 500, 1000
    // gives 450, and 600 gives nine tenths, 540. The width is set anew on each resize because it
    // is fixed, not stretched by a layout.
    m_card->setFixedWidth(w > 1000 ? 500 : w > 600 ? 450 : int(w * 0.9));
}

// Tries three pictures in turn: the shop's logo, the default image from the assets, and a drawn
// store icon. Bytes that cannot be decoded as an image count as no logo, so the label gets a
// picture in each case.
void LoginScreen::updateLogo()
{
    const QByteArray bytes = Session::instance().shop().logo;
    QPixmap logo;
    if (!bytes.isEmpty() && logo.loadFromData(bytes)) {
        m_logo->setPixmap(roundedLogo(logo, 80));
        return;
    }
    const QPixmap fallback(AppPaths::asset(QStringLiteral("assets/images/defaulticon.png")));
    m_logo->setPixmap(fallback.isNull() ? Icons::pixmap(Icons::Kind::Store, Theme::accent, 40)
                                        : fallback.scaled(40, 40, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Sign-up and restoring a backup are for a computer with no user yet.
void LoginScreen::updateFirstRunButtons()
{
    const bool firstRun = !m_users->hasUsers();
    m_signup->setVisible(firstRun);
    m_restore->setVisible(firstRun);
}

// Keeps the flag and the visible page in step. The flag is what makes login ignore a second call,
// so a change of page should go through here.
void LoginScreen::setLoading(bool on)
{
    m_loading = on;
    m_cardStack->setCurrentIndex(on ? 1 : 0);
}

// The stored preference alone does not open the dashboard: if no current user is there after
// loading, the form stays and the person signs in by hand.
void LoginScreen::isLogin()
{
    if (!Preferences::boolValue(Preferences::kIsLogin))
        return;
    m_users->loadCurrentUser();
    if (m_users->currentUser())
        openDashboard();
}

void LoginScreen::login()
{
    // A click and the Enter key both lead here, and the header makes the method public, so the
    // flag and not only the hidden form keeps a second sign-in from starting.
    if (m_loading)
        return;
    // Trimming serves this test only: a field of nothing but spaces counts as empty, while signIn
    // below gets both texts exactly as typed.
    if (m_email->text().trimmed().isEmpty() || m_password->text().trimmed().isEmpty()) {
        ToastHelper::showErrorToast(tk("Email and Password are required"), this);
        return;
    }
    setLoading(true);
    // Read before the request and copied into the callback, so the answer is handled with the
    // choice that held when the sign-in began.
    const bool remember = m_remember->isChecked();
    m_users->signIn(m_email->text(), m_password->text(),
                    guarded(this, [this, remember](const UserController::SignInResult& result) {
        using Kind = UserController::SignInResult::Kind;
        switch (result.kind) {
        case Kind::Ok: {
            // Comes before openDashboard, so the sign-in is handed to the controller before the
            // page changes. The inner callback captures nothing of this page and shows its notice
            // on the navigation window, so it does not depend on the page still existing.
            m_users->completeSignIn(result, remember, [](const Outcome& kept) {
                if (!kept) // long enough to be read: it says what the next start will do
                    NotificationWidget::show(Navigation::window(), Theme::warning, NotificationWidget::Icon::Warning,
                                             UserController::passwordNotKeptNotice(), 12000);
            });
            // Placed on the window and not on this page, which is about to give way to the
            // dashboard; the error messages below stay on the page.
            ToastHelper::showSuccessToast(tk("Login successful"), window());
            setLoading(false);
            openDashboard();
            return;
        }
        case Kind::MissingInput:
            ToastHelper::showErrorToast(tk("Email and Password are required"), this);
            break;
        case Kind::ConnectionFailed:
            ToastHelper::showErrorToast(tk("connection_failed"), this);
            break;
        case Kind::InvalidCredentials:
            ToastHelper::showErrorToast(tk("invalid_credentials"), this);
            break;
        }
        // Reached by the failed kinds only, as Ok returns above. The form comes back with its
        // texts untouched, ready for another try.
        setLoading(false);
    }));
}

void LoginScreen::openDashboard()
{
    // Emitted before the page is replaced, so directly connected slots run while the login page is
    // still the root.
    emit signedIn();
    // The dashboard is drawn before what it need not show at once (its
    // charts) and the connections the sign-in opens.
    FirstFrame::hold();
    Navigation::setRoot(Navigation::Route::Dashboard);
    // The current page is asked for after setRoot, so that the release waits for the dashboard's
    // first paint and not for this page's. Each hold needs this matching release.
    FirstFrame::releaseAfterFirstPaint(Navigation::currentPage());
}

void LoginScreen::openSignUp()
{
    // Pushed, not set as root: this page stays underneath, and the sign-up page can return to it
    // with a pop.
    Navigation::push(Navigation::Route::SignUp);
}

// Enter walks e-mail → password → login button and signs in there; the arrows
// move between the three.
bool LoginScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return) {
        if (watched == m_email)
            m_password->setFocus();
        else if (watched == m_password)
            m_loginButton->setFocus();
        else
            login();
        // Returning true ends the event here, so the focused field or button does not handle the
        // same key press as well.
        return true;
    }
    // Down on the button and up on the e-mail field stay where they are.
    if (key == Qt::Key_Down) {
        // The focus moves one step without wrapping: e-mail to password, password to button. The
        // cast gives both results of the conditional a common pointer type.
        if (watched != m_loginButton)
            (watched == m_email ? static_cast<QWidget*>(m_password) : m_loginButton)->setFocus();
        return true;
    }
    if (key == Qt::Key_Up) {
        if (watched != m_email)
            (watched == m_password ? static_cast<QWidget*>(m_email) : m_password)->setFocus();
        return true;
    }
    // Other keys, such as typed letters, go on to the watched widget.
    return QWidget::eventFilter(watched, event);
}
