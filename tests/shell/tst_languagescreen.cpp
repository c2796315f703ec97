/*
 * Drives the language picker by arrows, Enter and mouse, and checks what a choice leaves behind:
 * the language in force, the stored setting, the layout direction and a toast. The tests address
 * rows by index, 0 for English, 1 for Pashto and 2 for Arabic, and the first test pins that order
 * for the others. The language is state of the whole process, so each test begins with a new
 * LanguageController in the Registry and ends by going back to English.
 */
#include "ShellFixture.h"

#include "i18n/I18n.h"
#include "i18n/LanguageController.h"
#include "shell/LanguageScreen.h"

#include <QApplication>
#include <QSettings>

class TestLanguageScreen : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ShellFixture::reset();
        Registry::put(new LanguageController());
    }
    // Qt Test also calls this after a failed test, so Arabic or Pashto never leaks into the next
    // one.
    void cleanup() { Registry::find<LanguageController>()->changeLanguage(QStringLiteral("en")); }

    void rowsFollowThePickerOrder()
    {
        LanguageScreen picker;
        QStringList codes;
        for (QWidget* row : picker.rows())
            codes << row->property("code").toString();
        QCOMPARE(codes, (QStringList {"en", "ps", "ar"}));
    }

    void focusStartsOnEnglishAndMovesWithArrows()
    {
        // With Arabic in force, a picker that focused the current language would start on row 2,
        // so focus on row 0 cannot come about by chance.
        Registry::find<LanguageController>()->changeLanguage(QStringLiteral("ar"));
        auto root = ShellFixture::rootWith(new QWidget());
        auto* picker = new LanguageScreen(root.get());
        picker->show();
        // A widget has focus only inside the active window. The first focus may need the event
        // loop, hence the retry below, while the key clicks after it are handled at once.
        QApplication::setActiveWindow(picker);
        const auto rows = picker->rows();
        QTRY_VERIFY(rows[0]->hasFocus()); // whatever the language in force

        QTest::keyClick(rows[0], Qt::Key_Down);
        QVERIFY(rows[1]->hasFocus());
        QTest::keyClick(rows[1], Qt::Key_Down);
        QVERIFY(rows[2]->hasFocus());
        QTest::keyClick(rows[2], Qt::Key_Up);
        QVERIFY(rows[1]->hasFocus());
        picker->close();
    }

    void keysAtTheEndsAreLeftToOthers_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("handled");
        // False means the key was not used, so the rows do not wrap around: Up on row 0 and Down
        // on row 2 are passed on.
        QTest::newRow("up on the first") << 0 << int(Qt::Key_Up) << false;
        QTest::newRow("down on the last") << 2 << int(Qt::Key_Down) << false;
        QTest::newRow("down on the first") << 0 << int(Qt::Key_Down) << true;
        QTest::newRow("up on the last") << 2 << int(Qt::Key_Up) << true;
        QTest::newRow("another key") << 1 << int(Qt::Key_A) << false;
    }

    void keysAtTheEndsAreLeftToOthers()
    {
        QFETCH(int, row);
        QFETCH(int, key);
        QFETCH(bool, handled);
        LanguageScreen picker;
        QCOMPARE(picker.handleRowKey(row, key), handled);
    }

    void enterChoosesTheFocusedRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("click");
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("Enter on Pashto") << 1 << false << "ps" << true;
        QTest::newRow("click on Arabic") << 2 << true << "ar" << true;
        // English is already in force here, so choosing the current language must still store it,
        // close the picker and show the toast.
        QTest::newRow("Enter on English") << 0 << false << "en" << false;
    }

    void enterChoosesTheFocusedRow()
    {
        QFETCH(int, row);
        QFETCH(bool, click);
        QFETCH(QString, code);
        QFETCH(bool, rtl);
        auto root = ShellFixture::rootWith(new QWidget());
        // The picker is deleted after a choice; QPointer turns null then, where a plain pointer
        // would dangle.
        QPointer<LanguageScreen> picker = new LanguageScreen(root.get());
        picker->show();
        QWidget* target = picker->rows()[row];
        if (click)
            QTest::mouseClick(target, Qt::LeftButton);
        else
            QTest::keyClick(target, Qt::Key_Return);
        QCOMPARE(Registry::find<LanguageController>()->currentLanguage(), code);
        QCOMPARE(I18n::currentLanguage(), code);
        QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), code);
        QVERIFY(LanguageController::isLanguageSet());
        QCOMPARE(QApplication::layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        QTRY_VERIFY(picker.isNull()); // closed (and released)
        const auto toasts = root->findChildren<QWidget*>(QStringLiteral("toast"));
        QCOMPARE(toasts.size(), 1);
        // Said in the language that was in force, English here.
        const QString said = toasts.first()->property("message").toString();
        QCOMPARE(said, QStringLiteral("Language Changed"));
        QVERIFY(said != QLatin1String("language_changed"));
    }
};

DIRU_TEST_MAIN(TestLanguageScreen)
#include "tst_languagescreen.moc"
