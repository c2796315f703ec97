/*
 * Drives the users list and the user form as real widgets and checks both what they show and the
 * rows they leave in the users table. init() runs ahead of each test function and each data row,
 * and leaves one user in the table, signed in; a test then changes the table as it needs before it
 * builds a screen or form. The form tests fill fields by object name, call saveUser() directly
 * instead of pressing a button, and read the dialog's result, its error labels or the stored
 * columns.
 */
#include "TestEnv.h"
#include "UserFixtures.h"

#include "users/PasswordHasher.h"
#include "core/Registry.h"
#include "users/UserController.h"
#include "users/ui/UserFormDialog.h"
#include "users/ui/UsersScreen.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace UserFixtures;

// The users screen and the user form: filtering, the form's rules and what a
// save stores.
class TestUserScreen : public QObject {
    Q_OBJECT

    UserController* users = nullptr;

    // The editor: an administrator of branch 7.
    void signInEditor()
    {
        // Branch and role come from the fixture's defaults: the tests below expect branch 7 for
        // this user and expect it under the Admin chip, so changing those defaults breaks them.
        insertUser({.id = 1, .email = "boss@shop.pk", .password = secretHash(), .name = "Boss"});
        users = Registry::find<UserController>();
        users->setCurrentUser(users->getUserByEmail("boss@shop.pk"));
    }
    static void fillForm(UserFormDialog& form, const QString& name, const QString& email, const QString& password)
    {
        // findChild() gives null when no child has that name, so these names must stay those of
        // the form. setText() emits textChanged but not textEdited, and formRules() expects the
        // error messages to go after it without another saveUser().
        form.findChild<QLineEdit*>("name")->setText(name);
        form.findChild<QLineEdit*>("email")->setText(email);
        form.findChild<QLineEdit*>("password")->setText(password);
    }
    static QString errorOf(UserFormDialog& form, const char* label)
    {
        return form.findChild<QLabel*>(QLatin1String(label))->text();
    }
    // Keeps the order of the list, so filter() checks the order of the users as well as which ones
    // are shown.
    static QList<qint64> ids(const QList<UserModel>& list)
    {
        QList<qint64> out;
        for (const UserModel& u : list)
            out << u.id;
        return out;
    }

private slots:
    void init()
    {
        freshStart();
        // Answers left by deleteAsksFirst() hold references to that test's local variables, so
        // they must be gone before another test can raise a dialog.
        Dialogs::clearTestAnswers();
        signInEditor();
    }

    void filter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QList<qint64>>("shown");
        // User 5 is in no expected list: it is marked deleted, though its name "Ali Old" would
        // match the search for "ALI".
        QTest::newRow("all") << "" << "All" << QList<qint64>{1, 2, 3, 4};
        QTest::newRow("search in capitals finds any case") << "ALI" << "All" << QList<qint64>{2, 3};
        QTest::newRow("search in the e-mail") << "TILL" << "All" << QList<qint64>{3};
        QTest::newRow("Admin chip takes any letter case") << "" << "Admin" << QList<qint64>{1, 2};
        QTest::newRow("search and chip combine") << "ali" << "Admin" << QList<qint64>{2};
        // User 4 has the role "user" and must not turn up under another role's chip. None of the
        // five users is a manager, so this is the case that reaches the empty text.
        QTest::newRow("role user only under All") << "" << "Manager" << QList<qint64>{};
    }
    void filter()
    {
        QFETCH(QString, search);
        QFETCH(QString, chip);
        QFETCH(QList<qint64>, shown);
        insertUser({.id = 2, .email = "ali@shop.pk", .role = "Admin", .name = "Ali Khan"});
        insertUser({.id = 3, .email = "till@shop.pk", .role = "seller", .name = "Alina"});
        insertUser({.id = 4, .email = "temp@shop.pk", .role = "user", .name = "Temp"});
        insertUser({.id = 5, .email = "old@shop.pk", .deleted = 1, .name = "Ali Old"});
        UsersScreen screen;
        screen.setSearchText(search);
        screen.setRoleFilter(chip);
        QCOMPARE(ids(screen.filteredUsers()), shown);
        // No event loop runs in this test, so cards handed to deleteLater() while the filters were
        // set would still be children of the screen, and findChildren() would count them too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the replaced cards
        QCOMPARE(screen.findChildren<QWidget*>("userCard").size(), shown.size());
        if (shown.isEmpty())
            QCOMPARE(screen.findChild<QLabel*>("emptyText")->text(), QString("No matching users"));
    }

    void roleColours()
    {
        QCOMPARE(UsersScreen::roleColor("Admin"), UsersScreen::roleColor("admin"));
        QVERIFY(UsersScreen::roleColor("seller") != UsersScreen::roleColor("manager"));
        QCOMPARE(UsersScreen::roleColor("user"), UsersScreen::roleColor("staff"));
    }

    void formRules_data()
    {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("errors"); // name, e-mail, password
        QTest::newRow("add, all empty") << false << "" << "" << ""
                                        << QStringList{"Name is required", "Email is required", "Password is required"};
        QTest::newRow("add, no at, five characters") << false << "N" << "nobody" << "12345"
                                                     << QStringList{"", "Enter a valid email", "Minimum 6 characters"};
        // The address "n@x" passes, so a dot after the at sign is not asked for. An empty password
        // is an error only when adding.
        QTest::newRow("edit, empty password keeps it") << true << "N" << "n@x" << "" << QStringList{"", "", ""};
        QTest::newRow("edit, short new password") << true << "N" << "n@x" << "12345"
                                                  << QStringList{"", "", "Minimum 6 characters"};
    }
    void formRules()
    {
        QFETCH(bool, editing);
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QStringList, errors);
        UserFormDialog form(editing ? users->currentUser() : std::nullopt);
        fillForm(form, name, email, password);
        form.saveUser();
        QCOMPARE((QStringList{errorOf(form, "nameError"), errorOf(form, "emailError"), errorOf(form, "passwordError")}),
                 errors);
        const bool valid = errors == QStringList{"", "", ""};
        QCOMPARE(form.result() == QDialog::Accepted, valid);
        if (valid)
            return;
        // Each message goes once its field is filled.
        fillForm(form, "Nadia Khan", "nadia@shop.pk", "secret99");
        QCOMPARE((QStringList{errorOf(form, "nameError"), errorOf(form, "emailError"), errorOf(form, "passwordError")}),
                 (QStringList{"", "", ""}));
    }

    void editKeepsTheStoredHashAndTheUsersBranch()
    {
        // Branch 3 is not the editor's 7 and the server id is set, so a save that overwrote or
        // emptied either would fail the checks below.
        insertUser({.id = 2, .email = "ali@shop.pk", .password = secretHash(), .branch = 3, .role = "seller",
                    .serverId = "srv-2", .name = "Ali"});
        const UserModel ali = *users->getUserByEmail("ali@shop.pk");
        UserFormDialog form(ali);
        QCOMPARE(form.findChild<QLineEdit*>("password")->text(), QString()); // the hash is never shown
        QCOMPARE(form.selectedRole(), QString("seller"));
        form.findChild<QLineEdit*>("name")->setText("Ali Khan");
        form.findChild<QPushButton*>("role_manager")->click();
        form.saveUser();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        // The password field was left empty, so the stored hash has to be the same text as before,
        // not a new hash of the same password.
        QCOMPARE(column(2, "password"), secretHash());
        QCOMPARE(column(2, "branchId"), QString("3")); // not the editor's 7
        QCOMPARE(column(2, "server_id"), QString("srv-2"));
        QCOMPARE(column(2, "role"), QString("manager"));
        QCOMPARE(column(2, "sync_status"), QString("pending"));

        UserFormDialog again(*users->getUserByEmail("ali@shop.pk"));
        again.findChild<QLineEdit*>("password")->setText("newpass1");
        again.saveUser();
        QVERIFY(PasswordHasher::verify("newpass1", column(2, "password")));
    }

    void addTakesTheEditorsBranch()
    {
        UserFormDialog form;
        QCOMPARE(form.selectedRole(), QString("user"));
        fillForm(form, " Sara ", "sara@shop.pk", "$2a$10$aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
        form.findChild<QPushButton*>("role_seller")->click();
        form.saveUser();
        QCOMPARE(form.result(), int(QDialog::Accepted));
        const sql::Row row = sql::queryOne("SELECT * FROM users WHERE email = 'sara@shop.pk'");
        QCOMPARE(row["name"].toString(), QString(" Sara ")); // stored as typed
        QCOMPARE(row["branchId"].toLongLong(), 7);
        QCOMPARE(row["role"].toString(), QString("seller"));
        QCOMPARE(row["sync_status"].toString(), QString("pending"));
        // What a person types is hashed, even when it looks like a hash.
        QVERIFY(PasswordHasher::verify("$2a$10$aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
                                       row["password"].toString()));
        QCOMPARE(users->currentUser()->id, 1);
    }

    void aFailedSaveKeepsTheFormOpen_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("why");
        QTest::newRow("e-mail taken") << true << "already exists";
        // The e-mail is taken in this case too, so the expected text also fixes the order: the
        // missing sign-in is reported first.
        QTest::newRow("nobody signed in") << false << "no signed-in user";
    }
    void aFailedSaveKeepsTheFormOpen()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, why);
        if (!signedIn)
            users->clearUserData();
        UserFormDialog form;
        // "secret1" has seven characters and the other fields are filled properly, so the form's
        // own rules pass and the refusal comes from the save itself.
        fillForm(form, "Copy", "boss@shop.pk", "secret1");
        form.saveUser();
        QVERIFY(form.result() != QDialog::Accepted);
        QVERIFY(form.errorText().startsWith("Failed to save user: "));
        QVERIFY(form.errorText().contains(why));
        QCOMPARE(sql::scalar("SELECT COUNT(*) FROM users").toInt(), 1);
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("confirmed") << true;
        QTest::newRow("cancelled") << false;
    }
    void deleteAsksFirst()
    {
        QFETCH(bool, answer);
        insertUser({.id = 2, .email = "ali@shop.pk"});
        QString asked;
        Dialogs::Answers a;
        // Stands in for the confirm dialog, so no window waits for a click. It uses locals by
        // reference, which therefore must outlive deleteUser().
        a.confirm = [&](const QString& title, const QString&) {
            asked = title;
            return answer;
        };
        Dialogs::setTestAnswers(a);
        UsersScreen screen;
        QCOMPARE(screen.filteredUsers().size(), 2);
        screen.deleteUser(2);
        QCOMPARE(asked, QString("Delete User"));
        // Deleting only marks the row, which is why its column can still be read after a confirmed
        // delete.
        QCOMPARE(column(2, "is_deleted"), answer ? QString("1") : QString("0"));
        QCOMPARE(screen.filteredUsers().size(), answer ? 1 : 2);
    }

    void emptyTableOffersToAddAUser()
    {
        // With no rows at all the text differs from the one filter() expects when users exist but
        // none match.
        sql::exec("DELETE FROM users");
        UsersScreen screen;
        QCOMPARE(screen.findChild<QLabel*>("emptyText")->text(), QString("No users found"));
        QVERIFY(screen.findChild<QPushButton*>("addNewUser"));
    }
};

DIRU_TEST_MAIN(TestUserScreen)
#include "tst_userscreen.moc"
