/*
 * Opens the pages in Pashto and Arabic and searches what they show for leftover Latin words.
 * makePage builds a page from its name, shownTexts gathers the texts on it, and foreignWords keeps
 * those with a word outside kKeptWords; a page passes when nothing is left. The language is
 * changed before the page is built, so this covers opening a page, while the arrow test covers a
 * change on a page that is already open.
 */
#include "ShellFixture.h"

#include "i18n/LanguageController.h"
#include "products/ui/ProductFormDialog.h"
#include "products/ui/ProductLedgerScreen.h"
#include "shell/DashboardScreen.h"
#include "users/ui/UserFormDialog.h"
#include "widgets/Icons.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QToolButton>

namespace {

// Latin words a right-to-left page may show: names, codes and units that are
// the same in every language, and the signed-in user of the fixture.
const QStringList kKeptWords = {"DirudirEVU", "Tillora", "A4", "MM", "CODE", "PKR", "px",
                                "PNG", "Ctrl", "name", "example", "com", "Amina", "amina"};

// The caller owns the page and checks it for null. A name found neither in the branches nor in the
// map reaches ScreenTable::create() as -1, so a new page name needs an entry here as well as in
// the data table.
QWidget* makePage(const QString& name)
{
    if (name == QLatin1String("login"))
        return Navigation::page(Navigation::Route::Login);
    if (name == QLatin1String("sign-up"))
        return Navigation::page(Navigation::Route::SignUp);
    if (name == QLatin1String("users"))
        return Navigation::page(Navigation::Route::Users);
    if (name == QLatin1String("dashboard"))
        return new DashboardScreen();
    if (name == QLatin1String("product ledger"))
        return new ProductLedgerScreen(1001);
    if (name == QLatin1String("product form"))
        return new ProductFormDialog(std::nullopt);
    if (name == QLatin1String("user form"))
        return new UserFormDialog();
    const QMap<QString, int> screens = {{"products", ScreenTable::Products},
                                        {"units", ScreenTable::Units},
                                        {"general settings", ScreenTable::GeneralSettings},
                                        {"business settings", ScreenTable::BusinessSettings}};
    return ScreenTable::create(screens.value(name, -1));
}

// Inside a part that reads in English in every language (the home page's
// profit card and sales chart).
bool fixedEnglish(QWidget* w, QWidget* page)
{
    // The climb starts at the widget itself, so one mark on a container covers everything inside
    // it. It stops before the page, whose own mark would not count.
    for (; w && w != page; w = w->parentWidget())
        if (w->property("fixedEnglish").toBool())
            return true;
    return false;
}

// The texts a user reads on the widget: labels, buttons and their tips, field
// hints, choices, box titles and table headings.
QStringList shownTexts(QWidget* page)
{
    QStringList texts;
    // isVisibleTo(page) tells whether the widget shows whenever the page does, so parts hidden on
    // purpose are left out without depending on the page being on screen.
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisibleTo(page) && !fixedEnglish(l, page))
            texts << l->text();
    // The tip is taken along with the text, since a button that shows only an icon may have its
    // words there.
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(page) && !fixedEnglish(b, page))
            texts << b->text() << b->toolTip();
    // Only the hint is read, not the content, which is data and may be Latin in any language.
    for (QLineEdit* e : page->findChildren<QLineEdit*>())
        if (e->isVisibleTo(page))
            texts << e->placeholderText();
    // Takes in every choice and not just the current one, so an untranslated item is found without
    // opening the list.
    for (QComboBox* c : page->findChildren<QComboBox*>())
        if (c->isVisibleTo(page))
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
    for (QGroupBox* g : page->findChildren<QGroupBox*>())
        if (g->isVisibleTo(page))
            texts << g->title();
    // Headings count even when the table is hidden. A table without a model ends the inner loop at
    // once and adds nothing.
    for (QTableView* t : page->findChildren<QTableView*>())
        for (int c = 0; t->model() && c < t->model()->columnCount(); ++c)
            texts << t->model()->headerData(c, Qt::Horizontal).toString();
    return texts;
}

// Returns the whole text rather than the word, so the failure message shows where it was found.
// The comparison is case-sensitive: "MM" is kept, but "mm" would be reported. A text with two
// foreign words is added twice and reduced to one entry at the end.
QStringList foreignWords(const QStringList& texts)
{
    // Single letters pass, as a match needs at least two: "Ctrl K" yields only "Ctrl", which is
    // kept, so the text is not reported.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList found;
    for (const QString& text : texts)
        for (auto m = word.globalMatch(text); m.hasNext();) {
            const QString w = m.next().captured();
            if (!kKeptWords.contains(w))
                found << text.simplified();
        }
    found.removeDuplicates();
    return found;
}

} // namespace

// A page opened in Pashto or Arabic reads in that language and runs right to left.
class TestRightToLeftPages : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        ShellFixture::reset();
        ShellFixture::signInAs(QStringLiteral("admin"));
    }
    void cleanup() { Registry::find<LanguageController>()->changeLanguage(QStringLiteral("en")); }

    void pagesReadInTheLanguageRightToLeft_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("page");
        // Crosses 2 languages with 11 pages into 22 rows, each named after both, such as "ps user
        // form", so a failure tells which page and language to look at.
        for (const char* language : {"ps", "ar"})
            for (const char* page : {"login", "sign-up", "dashboard", "users", "user form", "products",
                                     "product form", "product ledger", "units", "general settings",
                                     "business settings"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(language, page))) << language << page;
    }

    void pagesReadInTheLanguageRightToLeft()
    {
        QFETCH(QString, language);
        QFETCH(QString, page);
        Registry::find<LanguageController>()->changeLanguage(language);
        // The page has no parent to delete it, so the unique_ptr does so before cleanup() changes
        // the language again.
        std::unique_ptr<QWidget> shown(makePage(page));
        QVERIFY(shown);
        shown->resize(1400, 900);
        shown->show();
        QCOMPARE(shown->layoutDirection(), Qt::RightToLeft);
        const QStringList english = foreignWords(shownTexts(shown.get()));
        QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    }

    // The side menu's collapse arrow points to the side the menu goes to,
    // also when the language changes on an open home page.
    void theMenuArrowTurnsWithTheLanguage()
    {
        DashboardScreen home;
        home.show();
        auto* collapse = home.findChild<QToolButton*>(QStringLiteral("collapseButton"));
        QVERIFY(collapse);
        // Icons cannot be compared directly, so both are drawn at the same size and compared by
        // their pixels.
        const auto drawn = [](const QIcon& icon) { return icon.pixmap(24, 24).toImage(); };
        const QImage leftToRight = drawn(collapse->icon());
        Registry::find<LanguageController>()->changeLanguage(QStringLiteral("ar"));
        // Retried because the open page may redraw its button only after the event loop has run.
        QTRY_VERIFY(drawn(collapse->icon()) != leftToRight);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        // A changed picture alone could be any icon. This drawing is made after the switch, so it
        // is the Back icon as it looks right to left.
        QCOMPARE(drawn(collapse->icon()), drawn(Icons::icon(Icons::Kind::Back, Qt::white)));
    }
};

DIRU_TEST_MAIN(TestRightToLeftPages)
#include "tst_righttoleftpages.moc"
