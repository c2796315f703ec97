/*
 * Drives a real LoginScreen with typed text, clicks and keys, and judges it by what comes out: its
 * signal, toasts, notifications, stored preferences and the in-memory keyring. Before each data
 * row, `init` sets up an empty database, an unreachable server and a new keyring. A test then
 * inserts its users and preferences, builds the page, usually through `open`, and finds the
 * controls by object name. Sign-in finishes after the click returns, so its results are awaited,
 * while refusals of empty input are checked at once.
 */
#include "InLanguage.h"
#include "TestEnv.h"
#include "UserFixtures.h"

#include "core/FirstFrame.h"
#include "users/PasswordHasher.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "i18n/I18n.h"
#include "users/UserController.h"
#include "users/ui/LoginScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace UserFixtures;

// The login page's own logic, on the offscreen platform with the server down.
class TestLogin : public QObject {
    Q_OBJECT

    MemoryCredentialStore* store = nullptr;
    // Owned here and rebuilt by each test. The helpers below dereference it unchecked, so a page
    // must exist before `part` or `typeCredentials` is called.
    std::unique_ptr<LoginScreen> screen;

    // Builds and shows the page, then waits until its window is active, because keyboard focus is
    // only given inside an active window. A window that never activates gives just a warning here;
    // the focus checks of the calling test would then fail.
    LoginScreen* open()
    {
        screen = std::make_unique<LoginScreen>();
        screen->resize(900, 700);
        screen->show();
        QApplication::setActiveWindow(screen.get());
        if (!QTest::qWaitForWindowActive(screen.get()))
            qWarning("login page not active");
        QTest::qWait(0); // the deferred start
        return screen.get();
    }
    // Matches both the object name and the type T, and gives null when either differs. Callers use
    // the result directly, so renaming a control in the page crashes these tests rather than
    // failing a check.
    template <class T>
    T* part(const char* name)
    {
        return screen->findChild<T*>(QLatin1String(name));
    }
    void typeCredentials(const QString& email, const QString& password)
    {
        part<QLineEdit>("email")->setText(email);
        part<QLineEdit>("password")->setText(password);
    }

private slots:
    void init()
    {
        // CredentialStore takes ownership of the store; this is only a borrowed pointer, refreshed
        // for each data row.
        store = freshStart();
    }
    // Runs after a failed test as well, so the page is gone before the next `init` replaces the
    // database and the keyring.
    void cleanup() { screen.reset(); }

    // Sign-up and "Restore Backup" are offered only while no user exists.
    void firstRunButtons_data()
    {
        QTest::addColumn<int>("users");
        QTest::addColumn<int>("deleted");
        QTest::addColumn<bool>("offered");
        QTest::newRow("empty table") << 0 << 0 << true;
        // A row marked deleted stays in the table but must count as no user here.
        QTest::newRow("only a deleted user") << 1 << 1 << true;
        QTest::newRow("a user") << 1 << 0 << false;
    }
    void firstRunButtons()
    {
        QFETCH(int, users);
        QFETCH(int, deleted);
        QFETCH(bool, offered);
        // The user goes in before the page is built, so the page meets the table already in its
        // final state.
        if (users)
            insertUser({.id = 1, .email = "owner@shop.pk", .deleted = deleted});
        open();
        // `isVisible` is true only when the parents are shown too, so this check relies on `open`
        // having shown the window.
        QCOMPARE(part<QPushButton>("signupButton")->isVisible(), offered);
        QCOMPARE(part<QPushButton>("restoreBackup")->isVisible(), offered);
        QVERIFY(part<QWidget>("footer")->isVisible());
    }

    // A click on a field's caption puts the caret in that field.
    void captionClickFocusesItsField()
    {
        open();
        QLineEdit* password = part<QLineEdit>("password");
        QLabel* caption = nullptr;
        for (QLabel* l : screen->findChildren<QLabel*>())
            if (l->text() == QLatin1String("Password"))
                caption = l;
        QVERIFY(caption);
        // Focus must first settle on the e-mail field. That makes the later check meaningful: the
        // password field can only have gained the caret through the click.
        QTRY_VERIFY(part<QLineEdit>("email")->hasFocus());
        QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
        QVERIFY(password->hasFocus());
    }

    // Enter walks e-mail → password → login button and signs in only there.
    void keyboard_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focusAfter");
        QTest::addColumn<bool>("signInRan");
        QTest::newRow("enter on e-mail") << "email" << int(Qt::Key_Return) << "password" << false;
        QTest::newRow("enter on password") << "password" << int(Qt::Key_Return) << "loginButton" << false;
        QTest::newRow("enter on login button") << "loginButton" << int(Qt::Key_Return) << "loginButton" << true;
        // Qt reports the main Enter key as Key_Return and the keypad one as Key_Enter; the page
        // reacts only to the first, so focus stays where it was.
        QTest::newRow("keypad enter on e-mail is not Enter") << "email" << int(Qt::Key_Enter) << "email" << false;
        QTest::newRow("down on e-mail") << "email" << int(Qt::Key_Down) << "password" << false;
        QTest::newRow("down on password") << "password" << int(Qt::Key_Down) << "loginButton" << false;
        // The walk does not wrap: Down on the last control and Up on the first leave the focus in
        // place.
        QTest::newRow("down on login button") << "loginButton" << int(Qt::Key_Down) << "loginButton" << false;
        QTest::newRow("up on login button") << "loginButton" << int(Qt::Key_Up) << "password" << false;
        QTest::newRow("up on password") << "password" << int(Qt::Key_Up) << "email" << false;
        QTest::newRow("up on e-mail") << "email" << int(Qt::Key_Up) << "email" << false;
    }
    void keyboard()
    {
        QFETCH(QString, from);
        QFETCH(int, key);
        QFETCH(QString, focusAfter);
        QFETCH(bool, signInRan);
        open();
        QWidget* start = screen->findChild<QWidget*>(from);
        start->setFocus();
        // The key is sent only once the focus has arrived. The result below is read without
        // waiting, so the page has to move the focus while it handles the key.
        QTRY_COMPARE(QApplication::focusWidget(), start);
        QTest::keyClick(start, Qt::Key(key));
        QCOMPARE(QApplication::focusWidget()->objectName(), focusAfter);
        // With both fields empty a sign-in ends at once with its message.
        QCOMPARE(toasts(screen.get()).contains("Email and Password are required"), signInRan);
    }

    void emptyFieldsAreRefused_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::newRow("both empty") << "" << "";
        // Three blanks are not an empty string, so this row passes only if the page trims before
        // it tests for emptiness.
        QTest::newRow("blank e-mail") << "   " << "secret1";
        QTest::newRow("blank password") << "owner@shop.pk" << "  ";
    }
    void emptyFieldsAreRefused()
    {
        QFETCH(QString, email);
        QFETCH(QString, password);
        open();
        typeCredentials(email, password);
        part<QPushButton>("loginButton")->click();
        // Comparing the whole list also proves that a single toast was shown, even with both
        // fields empty.
        QCOMPARE(toasts(screen.get()), QStringList{"Email and Password are required"});
        QVERIFY(!screen->isLoading());
    }

    // The local bcrypt check signs in while the server is down, with the
    // e-mail trimmed and lower-cased; remember-me decides what is written.
    void localSignIn_data()
    {
        QTest::addColumn<bool>("remember");
        QTest::addColumn<bool>("keyring");
        QTest::newRow("remember me") << true << true;
        QTest::newRow("remember without a keyring") << true << false;
        QTest::newRow("do not remember") << false << true;
    }
    void localSignIn()
    {
        QFETCH(bool, remember);
        QFETCH(bool, keyring);
        // Set before the page opens, so the whole sign-in sees the same keyring state.
        store->available = keyring;
        insertUser({.id = 1, .email = "owner@shop.pk", .password = secretHash()});
        open();
        QSignalSpy signedIn(screen.get(), &LoginScreen::signedIn);
        typeCredentials("  Owner@Shop.PK ", "secret1 ");
        part<QCheckBox>("rememberMe")->setChecked(remember);
        part<QPushButton>("loginButton")->click();
        // The bcrypt check is not the window's to wait for: the click returns first.
        QCOMPARE(signedIn.size(), 0);
        QVERIFY(screen->isLoading());
        QTRY_COMPARE(signedIn.size(), 1);
        QVERIFY(!FirstFrame::isHeld()); // no window to draw here: nothing is left waiting
        auto* users = Registry::find<UserController>();
        QCOMPARE(users->currentUser()->id, 1);
        QCOMPARE(Preferences::boolValue(Preferences::kIsLogin), remember);
        // The stored address is the normalised one, not the text typed. Without remember-me the
        // preference reads as empty.
        QCOMPARE(Preferences::text(Preferences::kEmail), remember ? QString("owner@shop.pk") : QString());
        // This flag follows remember-me alone; a missing keyring does not change it.
        QCOMPARE(Preferences::boolValue(Preferences::kSecureLockState), remember);
        if (remember && keyring)
            QTRY_COMPARE(store->entries.value(CredentialStore::passwordKey("owner@shop.pk")), QString("secret1"));
        else
            QVERIFY(!store->entries.contains(CredentialStore::passwordKey("owner@shop.pk")));
        // Without a keyring the user is told that the next start skips the
        // password (the sign-in is remembered) while the password is not kept.
        const auto notice = [this] {
            for (QWidget* w : screen->findChildren<QWidget*>(QStringLiteral("notification")))
                if (w->property("message").toString().contains("keyring"))
                    return w->property("message").toString();
            return QString();
        };
        if (remember && !keyring) {
            QTRY_VERIFY(!notice().isEmpty());
            QVERIFY(notice().contains("password is not stored"));
            QVERIFY(notice().contains("without asking for a password"));
            QVERIFY(notice().contains("until you log out"));
        } else {
            // Absence can't be awaited, so a late notice gets 50 ms to appear before the check
            // that there is none.
            QTest::qWait(50);
            QCOMPARE(notice(), QString());
        }
    }

    // Without a keyring the notice that the password was not kept is in the
    // language chosen.
    void noKeyringNoticeInTheLanguageChosen_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("Pashto") << "ps";
        QTest::newRow("Arabic") << "ar";
    }
    void noKeyringNoticeInTheLanguageChosen()
    {
        QFETCH(QString, language);
        const InLanguage speaking(language);
        store->available = false;
        insertUser({.id = 1, .email = "owner@shop.pk", .password = secretHash()});
        open();
        typeCredentials("owner@shop.pk", "secret1");
        part<QPushButton>("loginButton")->click();
        const QString notice = I18n::text(language, QStringLiteral("password_not_kept_notice"));
        // Guards the comparison below: if the translation were missing and English came back
        // instead, a notice left in English would otherwise pass.
        QVERIFY(notice != I18n::text(QStringLiteral("en"), QStringLiteral("password_not_kept_notice")));
        QTRY_VERIFY(!screen->findChildren<QWidget*>(QStringLiteral("notification")).isEmpty());
        QCOMPARE(screen->findChild<QWidget*>(QStringLiteral("notification"))->property("message").toString(), notice);
    }

    // A password that fails the local check is not refused on the spot: the sign-in goes on to the
    // server. With nothing listening there, the user sees a connection error instead of a
    // wrong-password message.
    void wrongPasswordWithTheServerDown()
    {
        insertUser({.id = 1, .email = "owner@shop.pk", .password = secretHash()});
        open();
        QSignalSpy signedIn(screen.get(), &LoginScreen::signedIn);
        typeCredentials("owner@shop.pk", "wrong-one");
        part<QPushButton>("loginButton")->click();
        QVERIFY(screen->isLoading());
        // Covers the local hash check and the failed request together, so it allows 15 seconds
        // instead of the 5 that QTRY_VERIFY gives.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->isLoading(), 15000);
        QCOMPARE(toasts(screen.get()), QStringList{"Connection failed"});
        QCOMPARE(signedIn.size(), 0);
        QCOMPARE(part<QLineEdit>("password")->text(), QString("wrong-one")); // fields kept
        QVERIFY(!Registry::find<UserController>()->currentUser());
    }

    void rememberedStart_data()
    {
        QTest::addColumn<QString>("rememberedEmail");
        QTest::addColumn<bool>("opensDashboard");
        QTest::newRow("remembered user stored") << "owner@shop.pk" << true;
        // The remembered address matches no row in the table, so the page must stay and wait for a
        // normal sign-in.
        QTest::newRow("remembered user missing") << "gone@shop.pk" << false;
    }
    void rememberedStart()
    {
        QFETCH(QString, rememberedEmail);
        QFETCH(bool, opensDashboard);
        insertUser({.id = 1, .email = "owner@shop.pk", .password = secretHash()});
        // Both preferences are written before the page exists, because its deferred start acts on
        // them.
        Preferences::setValue(Preferences::kIsLogin, true);
        Preferences::setValue(Preferences::kEmail, rememberedEmail);
        // Built without `open`, which runs the event loop before it returns: the signal would be
        // emitted before the spy was connected. Here the spy is attached first, and the `qWait`
        // below then lets the deferred start run.
        screen = std::make_unique<LoginScreen>();
        QSignalSpy signedIn(screen.get(), &LoginScreen::signedIn);
        QTest::qWait(0);
        QCOMPARE(signedIn.size(), opensDashboard ? 1 : 0);
    }
};

// The .moc file included next holds the meta-object code for the Q_OBJECT class declared in this
// source file. The test slots are found through it, and the program does not link without it.
DIRU_TEST_MAIN(TestLogin)
#include "tst_login.moc"
