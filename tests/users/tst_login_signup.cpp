/*
 * Tests SignUpScreen on three levels: its static validators alone, the form filled in directly and
 * submitted with `signUp`, and the form worked by mouse and keyboard. `init` shows a new page over
 * an empty database for each data row, so users a test inserts arrive after the page was built.
 * Results are read from field errors, toasts, the users table, preferences and the in-memory
 * keyring. The keyring is written after `signUp` returns, so it is awaited, while the table can be
 * read at once.
 */
#include "TestEnv.h"
#include "UserFixtures.h"

#include "users/PasswordHasher.h"
#include "core/Preferences.h"
#include "core/Registry.h"
#include "users/UserController.h"
#include "widgets/GlassmorphicInput.h"
#include "users/ui/SignUpScreen.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

using namespace UserFixtures;

// The sign-up page: its validators and the creation of the first administrator.
class TestLoginSignUp : public QObject {
    Q_OBJECT

    MemoryCredentialStore* store = nullptr;
    std::unique_ptr<SignUpScreen> screen;

    // Returns the composite input, not the line edit inside it; `edit()` reaches that one and
    // `errorText()` its message. An unknown name gives null, which the callers do not check.
    GlassmorphicInput* field(const char* name) { return screen->findChild<GlassmorphicInput*>(QLatin1String(name)); }
    // Sets the texts without key events and submits nothing; a test calls `signUp` itself.
    void fill(const QString& name, const QString& email, const QString& password, const QString& confirm, bool terms)
    {
        field("fullName")->edit()->setText(name);
        field("email")->edit()->setText(email);
        field("password")->edit()->setText(password);
        field("confirmPassword")->edit()->setText(confirm);
        screen->findChild<QCheckBox*>("terms")->setChecked(terms);
    }
    // Counts deleted rows too, so it shows whether anything at all was written to the table.
    static int userCount() { return sql::scalar("SELECT COUNT(*) FROM users").toInt(); }

private slots:
    void init()
    {
        store = freshStart();
        screen = std::make_unique<SignUpScreen>();
        screen->resize(900, 800);
        screen->show();
    }
    void cleanup() { screen.reset(); }

    void emailRule_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        // An empty message means the address is accepted.
        QTest::newRow("plain") << "owner@shop.pk" << "";
        QTest::newRow("dots and dashes") << "a.b-c_d@mail.shop.com" << "";
        QTest::newRow("capitals") << "Owner@Shop.PK" << "";
        QTest::newRow("empty") << "" << "Please enter your email";
        // The last part has bounds on both sides: "pk" (2) and "com" (3) pass, "p" (1) and "media"
        // (5) do not.
        QTest::newRow("last part of one") << "owner@shop.p" << "Please enter a valid email";
        QTest::newRow("last part of five") << "owner@shop.media" << "Please enter a valid email";
        QTest::newRow("plus before the at") << "own+er@shop.pk" << "Please enter a valid email";
        QTest::newRow("no at") << "owner.shop.pk" << "Please enter a valid email";
        // The validator does not trim: one leading blank is enough for a refusal.
        QTest::newRow("blank around") << " owner@shop.pk" << "Please enter a valid email";
    }
    void emailRule()
    {
        QFETCH(QString, email);
        QFETCH(QString, message);
        QCOMPARE(SignUpScreen::validateEmail(email), message);
    }

    void passwordRule_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("six") << "abcdef" << "";
        QTest::newRow("five") << "abcde" << "Password must be at least 6 characters";
        // Two blanks and four letters make six characters, so the length is taken before any
        // trimming.
        QTest::newRow("blanks count") << "  abcd" << "";
        QTest::newRow("empty") << "" << "Please enter a password";
    }
    void passwordRule()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        QCOMPARE(SignUpScreen::validatePassword(password), message);
    }

    void formShowsItsMessages()
    {
        // Three fields are wrong at once and each must show its own message, so validation may not
        // stop at the first error. The password is valid and its error stays empty; the empty
        // confirmation is reported as a mismatch.
        fill("", "bad", "abcdef", "", true);
        screen->signUp();
        QCOMPARE(field("fullName")->errorText(), QString("Please enter your name"));
        QCOMPARE(field("email")->errorText(), QString("Please enter a valid email"));
        QCOMPARE(field("password")->errorText(), QString());
        QCOMPARE(field("confirmPassword")->errorText(), QString("Passwords do not match"));
        QCOMPARE(userCount(), 0);
    }

    // A click on a field's caption puts the caret in that field: what is typed next lands there.
    void captionClickTypesIntoItsField_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"fullName", "email", "password", "confirmPassword"})
            QTest::newRow(name) << name;
    }
    void captionClickTypesIntoItsField()
    {
        QFETCH(QString, name);
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        GlassmorphicInput* input = field(qPrintable(name));
        QLabel* caption = nullptr;
        // The input also holds a label for its error text. Skipping that one by name leaves the
        // caption.
        for (QLabel* l : input->findChildren<QLabel*>())
            if (l->objectName() != QLatin1String("fieldError"))
                caption = l;
        QVERIFY(caption && caption->isVisible());
        QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
        // With no target widget given, Qt Test sends the keys to whatever holds the focus. The
        // text reaches this input only if the click moved the caret there.
        QTest::keyClicks(nullptr, "Sara1");
        QCOMPARE(input->text(), "Sara1");
    }

    // Enter walks the fields and the terms to "Create Account" and presses it there.
    void enterWalksToCreateAccount()
    {
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screen.get()));
        field("fullName")->edit()->setFocus();
        // The texts are in the order of the fields. The focus widget is looked up again for each
        // one, so a Return that fails to advance would put the next text into the wrong field.
        for (const char* typed : {"Owner", "owner@shop.pk", "secret1", "secret1"}) {
            QTest::keyClicks(QApplication::focusWidget(), typed);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        auto* terms = screen->findChild<QCheckBox*>("terms");
        QCOMPARE(QApplication::focusWidget(), terms);
        // Space ticks the box and Return only moves on, so the terms can't be accepted just by
        // pressing Enter through the form.
        QTest::keyClick(terms, Qt::Key_Space);
        QVERIFY(terms->isChecked());
        QTest::keyClick(terms, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), screen->findChild<QPushButton*>("submit"));
        // Arriving at the button must not submit yet; only the next Return creates the user.
        QCOMPARE(userCount(), 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(userCount(), 1);
        QCOMPARE(sql::scalar("SELECT name FROM users").toString(), QStringLiteral("Owner"));
    }

    void termsMustBeAccepted()
    {
        // Everything else is valid, so the unticked terms are the only possible reason for the
        // refusal.
        fill("Owner", "owner@shop.pk", "secret1", "secret1", false);
        screen->signUp();
        QCOMPARE(toasts(screen.get()), QStringList{"Please accept terms and conditions"});
        QCOMPARE(userCount(), 0);
    }

    void createsTheFirstAdministrator()
    {
        QSignalSpy signedUp(screen.get(), &SignUpScreen::signedUp);
        // Name and password are entered with blanks around them, and both are stored trimmed: the
        // hash below verifies against plain "secret1".
        fill("  Owner Name ", "Owner@Shop.pk", " secret1 ", " secret1 ", true);
        screen->signUp();
        QCOMPARE(signedUp.size(), 1);
        const sql::Row row = sql::queryOne("SELECT * FROM users");
        // The first administrator's branch id equals the user's own id.
        QCOMPARE(row["id"], row["branchId"]);
        QCOMPARE(row["name"].toString(), QString("Owner Name"));
        QCOMPARE(row["email"].toString(), QString("Owner@Shop.pk")); // letter case kept
        QCOMPARE(row["role"].toString(), QString("admin"));
        QCOMPARE(row["sync_status"].toString(), QString("pending"));
        QVERIFY(PasswordHasher::verify("secret1", row["password"].toString()));
        QCOMPARE(Registry::find<UserController>()->currentUser()->id, row["id"].toLongLong());
        QVERIFY(Preferences::boolValue(Preferences::kIsLogin));
        QCOMPARE(Preferences::text(Preferences::kEmail), QString("Owner@Shop.pk"));
        // Not merely false but never written: sign-up leaves this preference without a value,
        // whereas a remembered sign-in on the login page sets it to true.
        QVERIFY(!Preferences::value(Preferences::kSecureLockState).isValid());
        // The key is built from the lower-case address, although the row and the preference keep
        // the letter case typed.
        QTRY_COMPARE(store->entries.value(CredentialStore::passwordKey("owner@shop.pk")), QString("secret1"));
    }

    void refusedOnceAUserExists_data()
    {
        QTest::addColumn<QString>("storedEmail");
        QTest::addColumn<int>("deleted");
        QTest::newRow("another user") << "seller@shop.pk" << 0;
        QTest::newRow("same e-mail, other letter case, deleted") << "OWNER@shop.pk" << 1;
    }
    void refusedOnceAUserExists()
    {
        QFETCH(QString, storedEmail);
        QFETCH(int, deleted);
        // The page is already open when this row appears, so the refusal has to come from a check
        // made during `signUp`, not from what the page saw when it was built.
        insertUser({.id = 1, .email = storedEmail, .deleted = deleted});
        QSignalSpy signedUp(screen.get(), &SignUpScreen::signedUp);
        fill("Owner", "owner@shop.pk", "secret1", "secret1", true);
        screen->signUp();
        QCOMPARE(signedUp.size(), 0);
        const QStringList shown = toasts(screen.get());
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown.first().startsWith("Registration failed: "));
        QCOMPARE(userCount(), 1);
        // A refused sign-up must leave no trace; otherwise the next start could treat this address
        // as a remembered user.
        QVERIFY(!Preferences::value(Preferences::kIsLogin).isValid());
        QVERIFY(!Preferences::value(Preferences::kEmail).isValid());
        QVERIFY(!screen->isLoading());
        // One pass of the event loop lets a deferred keyring write happen, so that the empty store
        // below means something.
        QTest::qWait(0);
        QVERIFY(store->entries.isEmpty());
    }
};

// As this class is declared in a source file, its Q_OBJECT code comes from the .moc file included
// next, which must stay after the class.
DIRU_TEST_MAIN(TestLoginSignUp)
#include "tst_login_signup.moc"
