/*
 * Checks that the keys the program looks up have a text in English, Pashto and Arabic. Keys come
 * from two places: a text scan of the source files finds the literal ones, and the built menu and
 * the screen table supply those held as data. Both go through missingIn(), and a failure lists the
 * gaps it found together instead of stopping at the first.
 */
#include "TestEnv.h"

#include "core/Session.h"
#include "i18n/I18n.h"
#include "i18n/I18nTables.h"
#include "shell/DashboardScreen.h"
#include "widgets/ScreenTable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace {

const QStringList kLanguages = {QStringLiteral("en"), QStringLiteral("ps"), QStringLiteral("ar")};

// Every literal key the sources look up: tk("key") and I18n::text(QStringLiteral("key")),
// with the files that use it.
QMap<QString, QStringList> keysInSources()
{
    // Capture 1 is the key: tk("logout") gives logout. Only a literal directly after the bracket
    // matches, so a key passed in a variable is not seen here.
    static const QRegularExpression call(
        QStringLiteral("\\b(?:tk|I18n::text)\\(\\s*(?:QStringLiteral\\(\\s*)?\"([^\"]+)\""));
    QMap<QString, QStringList> keys;
    QDirIterator it(QStringLiteral(DIRU_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Matches anywhere in the path, so a source tree that itself lies below a folder of this
        // name would be skipped whole.
        if (path.contains(QLatin1String("/i18n/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString source = QString::fromUtf8(file.readAll());
        // A key enters the map together with a file name, so its list is never empty, which the
        // caller's first() relies on. A file using a key twice is listed twice.
        for (auto m = call.globalMatch(source); m.hasNext();)
            keys[m.next().captured(1)] << QFileInfo(path).fileName();
    }
    return keys;
}

// Adds an entry's own key, then those of its submenu, to any depth; an empty submenu ends the
// recursion.
void collectMenuKeys(const QList<MenuEntry>& entries, QStringList& keys)
{
    for (const MenuEntry& e : entries) {
        keys << e.titleKey;
        collectMenuKeys(e.submenu, keys);
    }
}

// Entries read like "ps:logout"; a key absent from all three tables gives three of them.
QStringList missingIn(const QStringList& keys)
{
    QStringList missing;
    for (const QString& key : keys) {
        for (const QString& language : kLanguages) {
            if (!I18n::has(language, key))
                missing << language + QLatin1Char(':') + key;
        }
    }
    return missing;
}

} // namespace

// A key the interface looks up but a table lacks shows as the raw key: every
// key used must have a text in all three languages.
class TestTextKeys : public QObject {
    Q_OBJECT
private slots:
    void init() { TestEnv::reset(); }

    void tablesHoldTheSameKeys()
    {
        const auto* english = I18nTables::table(QStringLiteral("en"));
        for (const QString& language : kLanguages) {
            const auto* table = I18nTables::table(language);
            QStringList differ;
            // Both directions are needed: tables of equal size can still differ if one key is
            // missing and another is extra.
            for (auto it = english->cbegin(); it != english->cend(); ++it)
                if (!table->contains(it.key()))
                    differ << QStringLiteral("missing ") + it.key();
            for (auto it = table->cbegin(); it != table->cend(); ++it)
                if (!english->contains(it.key()))
                    differ << QStringLiteral("extra ") + it.key();
            QVERIFY2(differ.isEmpty(), qPrintable(language + QStringLiteral(": ") + differ.join(QStringLiteral(", "))));
        }
    }

    void everyKeyInTheSourcesHasATextInEveryLanguage()
    {
        const QMap<QString, QStringList> used = keysInSources();
        // Without a lower bound, a scan that found nothing would pass, having no key to miss.
        QVERIFY2(used.size() > 40, "the scan found too few keys: is the source folder right?");
        QStringList missing;
        for (auto it = used.cbegin(); it != used.cend(); ++it) {
            // Passing one key at a time lets each gap be paired with the first file that uses it.
            for (const QString& m : missingIn({it.key()}))
                missing << m + QStringLiteral(" (") + it.value().first() + QLatin1Char(')');
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
    }

    void menuAndPageTitlesHaveTexts()
    {
        SessionUser admin;
        admin.id = 1;
        admin.role = QStringLiteral("admin");
        // Set before buildMenu() runs, so that a menu depending on the signed-in role is built for
        // an admin.
        Session::instance().setCurrent(admin);
        QStringList keys;
        collectMenuKeys(DashboardScreen::buildMenu(), keys);
        keys << QStringLiteral("logout");
        QVERIFY(keys.size() > 10);
        for (int i = 0; i < ScreenTable::kCount; ++i) {
            // A screen may have no title key; an empty one is passed over, not reported as
            // missing.
            if (!ScreenTable::titleKey(i).isEmpty())
                keys << ScreenTable::titleKey(i);
        }
        const QStringList missing = missingIn(keys);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
        Session::instance().clear();
    }
};

DIRU_TEST_MAIN(TestTextKeys)
#include "tst_textkeys.moc"
