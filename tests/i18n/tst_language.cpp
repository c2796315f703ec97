/*
 * Tests the translation tables, the key lookup and the controller that switches the language. The
 * table tests read I18nTables directly, the lookup tests go through I18n and tk(), and the
 * controller tests put a LanguageController in the Registry and compare its code with I18n's
 * current language and the application's layout direction. That state is shared by the whole
 * process, so init(), which QtTest runs before each test function and each data row, resets it and
 * starts in English.
 */
#include "TestEnv.h"

#include "i18n/I18n.h"
#include "i18n/I18nTables.h"
#include "i18n/LanguageController.h"
#include "core/Registry.h"

#include <QApplication>
#include <QSettings>

namespace {

// Counts the LanguageChange events a window receives.
class Watcher : public QWidget {
public:
    // Public so that a test can set it back to zero once the window is set up and count from
    // there.
    int changes = 0;

protected:
    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::LanguageChange)
            ++changes;
        // The event is only observed here; QWidget must still get it to do its own handling.
        QWidget::changeEvent(e);
    }
};

// A u8 literal is made of char8_t in C++20, which does not convert to const char*, hence the cast.
// The text must end in a null, as no length is passed.
QString u(const char8_t* text)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(text));
}

} // namespace

class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        TestEnv::reset();
        I18n::setCurrentLanguage(QStringLiteral("en"));
    }

    void tablesHoldTheirKeys_data()
    {
        // The three rows carry the same count, so a key added to the tables means raising all of
        // them.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::newRow("English") << "en" << 506;
        QTest::newRow("Pashto") << "ps" << 506;
        QTest::newRow("Arabic") << "ar" << 506;
    }

    void tablesHoldTheirKeys()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QCOMPARE(I18nTables::table(language)->size(), count);
    }

    void lookup_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("capitalised words") << "en" << "bank_details" << "Bank Details";
        // The expected text cannot be derived from the key here: "business_settings" reads
        // "Business Details", so the table's own wording has to win over the words of the key.
        QTest::newRow("own English text") << "en" << "business_settings" << "Business Details";
        QTest::newRow("lower-case text kept") << "en" << "transactions" << "transactions";
        QTest::newRow("misspelling kept") << "en" << "database_export_failed" << "Databse Export Failed";
        QTest::newRow("last key") << "en" << "manage_cash" << "Manage Cash";
        QTest::newRow("pashto settings") << "ps" << "settings_page" << u(u8"د ترتیباتو پاڼه");
        QTest::newRow("arabic settings") << "ar" << "change_language" << u(u8"تغيير اللغة");
        QTest::newRow("pashto rupee") << "ps" << "pkr" << u(u8"کلدارې");
        QTest::newRow("arabic rupee") << "ar" << "pkr" << u(u8"روبية باكستانية");
        QTest::newRow("arabic brand") << "ar" << "currency_echange" << "DirudirEVU";
        QTest::newRow("english rupee") << "en" << "pkr" << "PKR";
        QTest::newRow("pashto riyal") << "ps" << "sar" << u(u8"سعودي ریال");
        QTest::newRow("pashto logout") << "ps" << "logout" << u(u8"وتل");
        QTest::newRow("arabic supplier keys") << "ar" << "grid_view" << u(u8"عرض شبكي");
        QTest::newRow("plain words of a key") << "en" << "language_changed" << "Language Changed";
        // A failed lookup gives back the key itself, both for an unknown key and, in the next row,
        // for a language that has no table.
        QTest::newRow("key in no table") << "ps" << "no_such_key" << "no_such_key";
        QTest::newRow("language without a table") << "fr" << "dashboard" << "dashboard";
    }

    void lookup()
    {
        QFETCH(QString, language);
        QFETCH(QString, key);
        QFETCH(QString, text);
        // Neither lookup below takes a language, so both depend on this call.
        I18n::setCurrentLanguage(language);
        QCOMPARE(I18n::text(key), text);
        QCOMPARE(tk(key.toLatin1().constData()), text);
    }

    void pashtoHasItsOwnExchangeWord()
    {
        // Names the language in the call, so the current one stays English. The Arabic table does
        // hold the brand name under this key, as a lookup row expects; the Pashto one must not.
        QVERIFY(I18n::text(QStringLiteral("ps"), QStringLiteral("currency_echange")) != QLatin1String("DirudirEVU"));
        // Every translated text is a text, never empty.
        for (const QString& lang : {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("ar")}) {
            const auto* table = I18nTables::table(lang);
            for (auto it = table->cbegin(); it != table->cend(); ++it)
                QVERIFY2(!it.value().trimmed().isEmpty(), qPrintable(lang + QLatin1Char(' ') + it.key()));
        }
    }

    void pickerOffersThreeLanguages()
    {
        QStringList codes;
        // Joining code and image path lets one comparison check the pairs, their number and their
        // order.
        for (const LanguageModel& l : AppLanguages::languages())
            codes << l.code + QLatin1Char(':') + l.imagePath;
        QCOMPARE(codes, (QStringList {"en:assets/images/english.png", "ps:assets/images/pashto.png",
                                      "ar:assets/images/ksa.png"}));
    }

    void firstStartIsEnglishLeftToRight()
    {
        auto* language = Registry::put(new LanguageController());
        QCOMPARE(language->currentLanguage(), QStringLiteral("en"));
        QCOMPARE(I18n::currentLanguage(), QStringLiteral("en"));
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        // Starting up in the default language must not count as a choice: the controller exists by
        // now, yet nothing is recorded as set.
        QVERIFY(!LanguageController::isLanguageSet());
    }

    void choiceSurvivesARestart_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("rtl");
        QTest::newRow("Arabic") << "ar" << true;
        QTest::newRow("Pashto") << "ps" << true;
        QTest::newRow("English") << "en" << false;
    }

    void choiceSurvivesARestart()
    {
        QFETCH(QString, code);
        QFETCH(bool, rtl);
        Watcher window;
        window.show();
        auto* language = Registry::put(new LanguageController());
        // Delivers the events still pending from showing the window and creating the controller,
        // so that the count reset next covers only what changeLanguage() causes.
        QCoreApplication::processEvents();
        window.changes = 0;

        language->changeLanguage(code);
        QCOMPARE(language->currentLanguage(), code);
        // A fresh QSettings object shows that the code has reached the settings, not just the
        // controller's memory.
        QCOMPARE(QSettings().value(QStringLiteral("language")).toString(), code);
        QCOMPARE(QApplication::layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
        // The window was given no direction of its own, so it follows the application's.
        QCOMPARE(window.isRightToLeft(), rtl);
        // Runs the event loop until the event arrives, since it need not be delivered before
        // changeLanguage() returns.
        QTRY_VERIFY(window.changes > 0); // screens are told to draw their texts again

        // A restart: a new controller reads the stored choice.
        Registry::clear();
        // Puts the global state back to English and left to right but leaves the settings alone.
        // In the "ar" row the checks below can then pass only if the new controller reads "ar"
        // from the settings and applies it, right-to-left layout included.
        I18n::setCurrentLanguage(QStringLiteral("en"));
        QApplication::setLayoutDirection(Qt::LeftToRight);
        auto* again = Registry::put(new LanguageController());
        QCOMPARE(again->currentLanguage(), code);
        QCOMPARE(I18n::currentLanguage(), code);
        QCOMPARE(QApplication::layoutDirection(), rtl ? Qt::RightToLeft : Qt::LeftToRight);
    }
};

DIRU_TEST_MAIN(TestLanguage)
#include "tst_language.moc"
