/*
 * Checks the dashboard lock through its stored flag, its controller and the two dialogs that the
 * pill on the home page opens. openDialog clicks the pill, press clicks a button in the dialog,
 * and notifications and storedLock read the outcome back. The lock lives both in the controller
 * found in the Registry and in the setting `secure_lock_state`, so the tests check the two
 * together. A test that needs a locked start writes the setting before it builds the home page.
 */
#include "ShellFixture.h"

#include "shell/home/SecureLockController.h"
#include "shell/home/DashboardContent.h"
#include "shell/home/SecureLockWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>

namespace {

// Searches only below the given widget, so the caller also decides who must hold the notice, the
// root or a dialog.
QStringList notifications(QWidget* window)
{
    QStringList texts;
    const auto cards = window->findChildren<QWidget*>(QStringLiteral("notification"));
    for (QWidget* c : cards)
        texts << c->property("message").toString();
    return texts;
}

// The lock state decides which dialog the pill opens, so asking for the wrong type gives null, as
// does a hidden dialog. The root must contain a SecureLockWidget, since the pill is used
// unchecked.
template <class Dialog>
Dialog* openDialog(QWidget* root)
{
    auto* pill = root->findChild<SecureLockWidget*>();
    QTest::mouseClick(pill, Qt::LeftButton);
    auto* dialog = root->findChild<Dialog*>();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

void press(QWidget* dialog, const char* button)
{
    dialog->findChild<QAbstractButton*>(QLatin1String(button))->click();
}

// An absent setting reads as false, so after Cancel this holds whether false was written or
// nothing at all.
bool storedLock()
{
    return QSettings().value(QStringLiteral("secure_lock_state"), false).toBool();
}

} // namespace

class TestSecureLock : public QObject {
    Q_OBJECT
private slots:
    void init() { ShellFixture::reset(); }

    void startsFromTheStoredFlag_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("locked");
        // An invalid QVariant stands for a missing setting: the test skips the write for it, which
        // differs from storing false.
        QTest::newRow("absent") << QVariant() << false;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
    }

    void startsFromTheStoredFlag()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, locked);
        if (stored.isValid())
            QSettings().setValue(QStringLiteral("secure_lock_state"), stored);
        // Made after the write, because isLocked() is asked straight away and must already reflect
        // the stored value.
        auto* lock = Registry::put(new SecureLockController());
        QCOMPARE(lock->isLocked(), locked);
    }

    void lockingHidesTheFigures()
    {
        ShellFixture::signInAs(QStringLiteral("admin"));
        auto* home = new DashboardContent();
        auto root = ShellFixture::rootWith(home);
        QVERIFY(!home->showsLockedView());
        QVERIFY(home->findChild<QWidget*>(QStringLiteral("unlockedView")));

        auto* confirm = openDialog<LockConfirmDialog>(root.get());
        QVERIFY(confirm);
        press(confirm, "lockButton");
        QVERIFY(Registry::find<SecureLockController>()->isLocked());
        QVERIFY(storedLock());
        QCOMPARE(notifications(root.get()), QStringList {QStringLiteral("Dashboard secured")});
        QVERIFY(home->showsLockedView());
        // The locked view has to be reported at once, but the old view may be deleted only when
        // the event loop runs, hence the retry.
        QTRY_VERIFY(!home->findChild<QWidget*>(QStringLiteral("unlockedView")));
        // No card is built while locked; the header and quick actions stay.
        QVERIFY(home->findChildren<QWidget*>(QStringLiteral("dashboardCard")).isEmpty());
        QVERIFY(home->findChild<QWidget*>(QStringLiteral("newSaleButton")));
        QVERIFY(home->findChild<SecureLockWidget*>());
        const QString brand = home->findChild<QLabel*>(QStringLiteral("brandLine"))->text();
        // The year is taken at run time, so the expected text moves with the calendar, "DirudirEVU
        // 2024" in 2024 for instance.
        QCOMPARE(brand, QStringLiteral("DirudirEVU ") + QString::number(QDate::currentDate().year()));
    }

    void cancellingLeavesItUnlocked()
    {
        ShellFixture::signInAs(QStringLiteral("admin"));
        auto root = ShellFixture::rootWith(new DashboardContent());
        auto* confirm = openDialog<LockConfirmDialog>(root.get());
        QVERIFY(confirm);
        press(confirm, "cancelButton");
        QVERIFY(!Registry::find<SecureLockController>()->isLocked());
        QVERIFY(!storedLock());
        QVERIFY(notifications(root.get()).isEmpty());
    }

    void unlockingWantsThePassword_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty") << "" << false << "Please enter your password.";
        QTest::newRow("wrong") << "wrong" << false << "Incorrect password. Please try again.";
        // Three blanks count as a wrong password and not as an empty one, while the next row shows
        // that blanks around the right password do not matter.
        QTest::newRow("blanks only") << "   " << false << "Incorrect password. Please try again.";
        QTest::newRow("right, with blanks") << "  s3cret " << true << "Dashboard unlocked";
    }

    void unlockingWantsThePassword()
    {
        QFETCH(QString, entry);
        QFETCH(bool, unlocked);
        QFETCH(QString, notice);
        QSettings().setValue(QStringLiteral("secure_lock_state"), true);
        ShellFixture::signInAs(QStringLiteral("seller"), QStringLiteral("s3cret"));
        auto* home = new DashboardContent();
        auto root = ShellFixture::rootWith(home);
        QVERIFY(home->showsLockedView());

        auto* dialog = openDialog<UnlockDialog>(root.get());
        QVERIFY(dialog);
        QVERIFY(dialog->passwordField()->text().isEmpty());
        dialog->passwordField()->setText(entry);
        press(dialog, "unlockButton");
        // Both states are the opposite of the column: a right entry must clear the controller's
        // lock and the stored flag, a wrong one must leave both set.
        QCOMPARE(Registry::find<SecureLockController>()->isLocked(), !unlocked);
        QCOMPARE(storedLock(), !unlocked);
        // The success notice is looked for under the root, whereas an error belongs to the dialog,
        // which stays open for another try.
        QVERIFY(notifications(unlocked ? root.get() : static_cast<QWidget*>(dialog)).contains(notice));
        // Ends the row that unlocked; the remaining steps apply to the three refused entries.
        if (unlocked) {
            QTRY_VERIFY(!home->showsLockedView());
            return;
        }
        // The dialog stays with what was typed; a later right entry unlocks.
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->passwordField()->text(), entry);
        dialog->passwordField()->setText(QStringLiteral("s3cret"));
        // Return in the field must work like the unlock button, which the first attempt used.
        QTest::keyClick(dialog->passwordField(), Qt::Key_Return);
        QVERIFY(!Registry::find<SecureLockController>()->isLocked());
    }

    void nobodySignedInCannotUnlock()
    {
        // Without signInAs() there is no user to compare with, so an entry is Wrong. An empty one
        // is still Empty, so that case does not depend on a user.
        auto* lock = Registry::put(new SecureLockController());
        QCOMPARE(lock->verifyPassword(QStringLiteral("anything")), SecureLockController::Check::Wrong);
        QCOMPARE(lock->verifyPassword(QString()), SecureLockController::Check::Empty);
    }
};

DIRU_TEST_MAIN(TestSecureLock)
#include "tst_securelock.moc"
