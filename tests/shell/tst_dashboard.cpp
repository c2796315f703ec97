/*
 * Checks the main window's shell: which menu entries, shortcuts and quick actions a role gets, how
 * a choice swaps the page, and how logout, language and collapsing change it. The role must be
 * signed in before the dashboard is built, because the menu follows the current user. A menu
 * choice leads to a screen index, and ScreenTable turns an index into a page. Page deletion,
 * charts and redraws come in later turns of the event loop, hence the QTRY checks. Language and
 * screen registrations outlast a test, so tests that change them put them back.
 */
#include "Ink.h"
#include "ShellFixture.h"

#include "i18n/LanguageController.h"
#include "core/Session.h"
#include "shell/DashboardScreen.h"
#include "widgets/ScreenTable.h"
#include "core/FirstFrame.h"
#include "users/ui/LoginScreen.h"
#include "shell/home/DashboardContent.h"
#include "banking/ui/TransactionBarChartWidget.h"
#include "sales/ui/SalesChartWidget.h"
#include "settings/ui/SettingsScreen.h"
#include "settings/ui/ShopSettingsScreen.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

namespace {

// Collects title keys, not translated titles, so the result does not depend on the language.
// Submenu entries are left out.
QStringList topLevelKeys(const QList<MenuEntry>& menu)
{
    QStringList keys;
    for (const MenuEntry& e : menu)
        keys << e.titleKey;
    return keys;
}

// Reads the texts of the row buttons that exist under that object name. findChildren also returns
// hidden widgets, so an empty result means that the rows were not made, not merely that they are
// out of sight.
QStringList rowTexts(QWidget* dashboard, const QString& name)
{
    QStringList texts;
    const auto rows = dashboard->findChildren<QAbstractButton*>(name);
    for (QAbstractButton* r : rows)
        texts << r->text();
    return texts;
}

// Gives the position in the menu, which is what handleMenuSelection takes, and not the screen
// index. The result is -1 when the role's menu has no such entry.
int indexOf(const QList<MenuEntry>& menu, const QString& key)
{
    for (int i = 0; i < menu.size(); ++i) {
        if (menu[i].titleKey == key)
            return i;
    }
    return -1;
}

// A page without the property gives an empty text, as does a null page, so a comparison fails
// cleanly instead of crashing.
QString pageTitleKey(QWidget* page)
{
    return page ? page->property("titleKey").toString() : QString();
}

} // namespace

class TestDashboard : public QObject {
    Q_OBJECT
private slots:
    void init() { ShellFixture::reset(); }

    // Roles are matched without regard to case, as "Manager" and "SELLER" show. The role "user"
    // gets the same single entry as nobody signed in.
    void menuFollowsTheRole_data()
    {
        const QStringList full = {"dashboard", "invoices", "suppliers", "customers", "banks", "products",
                                  "transactions", "settings", "expenses", "employees", "unit", "cash_flow"};
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("keys");
        QTest::newRow("admin") << "admin" << full;
        QTest::newRow("Manager, any case") << "Manager" << full;
        QTest::newRow("seller") << "SELLER" << QStringList {"dashboard", "invoices"};
        QTest::newRow("user") << "user" << QStringList {"dashboard"};
        QTest::newRow("nobody signed in") << "" << QStringList {"dashboard"};
    }

    void menuFollowsTheRole()
    {
        QFETCH(QString, role);
        QFETCH(QStringList, keys);
        ShellFixture::signInAs(role);
        DashboardScreen dashboard;
        QCOMPARE(topLevelKeys(dashboard.menuItems()), keys);
        QCOMPARE(dashboard.selectedScreenIndex(), 0);
        QVERIFY(qobject_cast<DashboardContent*>(dashboard.currentPage()));
        // Only roles with an invoices entry have this submenu, and it is second in their menus.
        // Joining key and index, as in "sale_invoice=9", lets one comparison check the order, the
        // titles and the screens they open.
        if (keys.contains(QStringLiteral("invoices"))) {
            QStringList subs;
            for (const MenuEntry& e : dashboard.menuItems()[1].submenu)
                subs << e.titleKey + QLatin1Char('=') + QString::number(e.screenIndex);
            QCOMPARE(subs, (QStringList {"sale_invoice=9", "purchase_invoice=10", "all_sales=8",
                                         "all_sale_returns=17", "all_purchases=18", "all_purchase_returns=19"}));
        }
    }

    void noEntryShowsTheUnusedIndexes()
    {
        ShellFixture::signInAs(QStringLiteral("admin"));
        QList<int> shown;
        // buildMenu() is static and takes no role, so the sign-in above is what makes it give the
        // full menu.
        for (const MenuEntry& e : DashboardScreen::buildMenu()) {
            shown << e.screenIndex;
            for (const MenuEntry& s : e.submenu)
                shown << s.screenIndex;
        }
        // This list and the next cover 0 to 20 once each. Index 7 is an empty page and 13 a second
        // products page: ScreenTable can still create them, but the menu must not lead there.
        for (int unused : {1, 7, 13})
            QVERIFY(!shown.contains(unused));
        for (int i : {0, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20})
            QVERIFY2(shown.contains(i), qPrintable(QString::number(i)));
    }

    // The open submenu is remembered as the position of its top-level entry. Choosing that entry
    // again closes it, and choosing another moves the opening there.
    void submenusOpenOneAtATime()
    {
        ShellFixture::signInAs(QStringLiteral("admin"));
        DashboardScreen dashboard;
        const int invoices = indexOf(dashboard.menuItems(), QStringLiteral("invoices"));
        const int settings = indexOf(dashboard.menuItems(), QStringLiteral("settings"));

        dashboard.handleMenuSelection(invoices);
        QCOMPARE(dashboard.expandedMenuIndex(), std::optional<int>(invoices));
        QCOMPARE(dashboard.selectedScreenIndex(), 0); // opening a submenu shows nothing new
        QCOMPARE(rowTexts(&dashboard, QStringLiteral("submenuRow")).size(), 6);
        dashboard.handleMenuSelection(invoices);
        QCOMPARE(dashboard.expandedMenuIndex(), std::nullopt);

        dashboard.handleMenuSelection(invoices);
        dashboard.handleMenuSelection(settings);
        QCOMPARE(dashboard.expandedMenuIndex(), std::optional<int>(settings));
        // Just these two rows may exist: if the invoices submenu had stayed open, its six rows
        // would be listed as well.
        QCOMPARE(rowTexts(&dashboard, QStringLiteral("submenuRow")),
                 (QStringList {"General Settings", "Business Details"}));
    }

    void choosingPagesSwapsTheContent()
    {
        ShellFixture::signInAs(QStringLiteral("admin"));
        DashboardScreen dashboard;
        const int invoices = indexOf(dashboard.menuItems(), QStringLiteral("invoices"));
        dashboard.handleMenuSelection(invoices);
        // The second argument is the position within the submenu, not a screen index: position 2
        // is the all_sales entry, whose screen index is 8.
        dashboard.handleSubmenuSelection(invoices, 2); // All Sales
        QCOMPARE(dashboard.selectedScreenIndex(), 8);
        QCOMPARE(pageTitleKey(dashboard.currentPage()), QStringLiteral("all_sales"));
        QCOMPARE(dashboard.expandedMenuIndex(), std::optional<int>(invoices)); // a sub-entry keeps it open

        // A QPointer turns null when its widget is deleted, where a plain pointer would dangle.
        // Deletion is deferred, so the page must still exist right after the switch and be gone
        // only once the event loop has run.
        QPointer<QWidget> left = dashboard.currentPage();
        dashboard.handleMenuSelection(0);
        QCOMPARE(dashboard.selectedScreenIndex(), 0);
        QCOMPARE(dashboard.expandedMenuIndex(), std::nullopt);
        QVERIFY(qobject_cast<DashboardContent*>(dashboard.currentPage()));
        QVERIFY(left && left->isHidden()); // hidden at once, not painted under the new page
        QTRY_VERIFY(left.isNull()); // the page left is discarded

        const int settings = indexOf(dashboard.menuItems(), QStringLiteral("settings"));
        dashboard.handleMenuSelection(settings);
        dashboard.handleSubmenuSelection(settings, 0);
        QVERIFY(qobject_cast<SettingsScreen*>(dashboard.currentPage()));
        dashboard.handleSubmenuSelection(settings, 1);
        QVERIFY(qobject_cast<ShopSettingsScreen*>(dashboard.currentPage()));
    }

    // Titles need not be unique: 5 and 13 share "products". Index 7 has an empty title but must
    // still give a page.
    void screenTableByIndex_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("titleKey");
        QTest::newRow("suppliers") << 2 << "suppliers";
        QTest::newRow("customers") << 3 << "customers";
        QTest::newRow("banks") << 4 << "banks";
        QTest::newRow("products") << 5 << "products";
        QTest::newRow("transactions") << 6 << "transactions";
        QTest::newRow("empty 7") << 7 << "";
        QTest::newRow("sales") << 8 << "all_sales";
        QTest::newRow("sale invoice") << 9 << "sale_invoice";
        QTest::newRow("purchase invoice") << 10 << "purchase_invoice";
        QTest::newRow("second products") << 13 << "products";
        QTest::newRow("expenses") << 14 << "expenses";
        QTest::newRow("employees") << 15 << "employees";
        QTest::newRow("units") << 16 << "unit";
        QTest::newRow("sale returns") << 17 << "all_sale_returns";
        QTest::newRow("purchases") << 18 << "all_purchases";
        QTest::newRow("purchase returns") << 19 << "all_purchase_returns";
        QTest::newRow("cash flow") << 20 << "cash_flow";
    }

    void screenTableByIndex()
    {
        QFETCH(int, index);
        QFETCH(QString, titleKey);
        QCOMPARE(ScreenTable::titleKey(index), titleKey);
        // The page is created without a parent, so the test owns it and the unique_ptr deletes it
        // at the end of the row.
        std::unique_ptr<QWidget> page(ScreenTable::create(index));
        QVERIFY(page);
        // Each page carries its index as a property; shortcutsFollowTheRole relies on this to tell
        // which page was opened.
        QCOMPARE(page->property("screenIndex").toInt(), index);
        // Areas not built yet: an empty page with its title (or a registered screen).
        if (page->objectName() == QLatin1String("placeholderPage"))
            QCOMPARE(pageTitleKey(page.get()), titleKey);
    }

    void anAreaReplacesItsPlaceholder()
    {
        // kCount is one past the last valid index, and create() answers it with null instead of a
        // page.
        QVERIFY(!ScreenTable::create(ScreenTable::kCount));
        int prepared = 0;
        // A registration has the index, the title key, a factory and a step to prepare the screen.
        // Making the page below must run only the factory: the counter has to be exactly 1 after
        // the dashboard is built.
        ScreenTable::registerScreen(
            1, QStringLiteral("unit"),
            [] {
                auto* w = new QWidget();
                w->setObjectName(QStringLiteral("areaScreen"));
                return w;
            },
            [&prepared] { ++prepared; });
        std::unique_ptr<QWidget> page(ScreenTable::create(1));
        QCOMPARE(page->objectName(), QStringLiteral("areaScreen"));
        QCOMPARE(ScreenTable::titleKey(1), QStringLiteral("unit"));
        DashboardScreen dashboard; // creating the shell prepares every screen
        QCOMPARE(prepared, 1);
        // The registration outlives this test, and its prepare step refers to the local counter.
        // Index 1 is therefore registered again with a plain placeholder before the counter goes
        // out of scope.
        ScreenTable::registerScreen(1, QString(), [] { return ScreenTable::placeholderPage(QString()); });
    }

    void logoutReturnsToTheLoginPage()
    {
        auto* users = ShellFixture::signInAs(QStringLiteral("admin"));
        // The dashboard is made with new because logging out gets it deleted; one on the stack
        // would be destroyed twice.
        auto* dashboard = new DashboardScreen();
        auto root = ShellFixture::rootWith(dashboard);
        QPointer<DashboardScreen> shell = dashboard;
        QVERIFY(Session::instance().signedIn());
        dashboard->logout();
        QVERIFY(!users->currentUser());
        QVERIFY(!Session::instance().signedIn());
        // A depth of 1 means that the login page has replaced the shell, not been laid over it, so
        // there is no way back to the old user's pages.
        QCOMPARE(root->depth(), 1);
        QVERIFY(qobject_cast<LoginScreen*>(root->currentPage()));
        QTRY_VERIFY(shell.isNull());
    }

    // An empty "opened" means that nothing may open. Shift must be the only modifier, so
    // Shift+Ctrl+S does nothing, and auto-repeat is ignored so that holding the keys does not
    // stack up pages. The roles that can use the shortcuts are those with an invoices menu.
    void shortcutsFollowTheRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QString>("opened");
        const int shift = Qt::ShiftModifier;
        QTest::newRow("admin Shift+S") << "admin" << int(Qt::Key_S) << shift << false << "sale_invoice";
        QTest::newRow("manager Shift+P") << "manager" << int(Qt::Key_P) << shift << false << "purchase_invoice";
        QTest::newRow("seller Shift+S") << "seller" << int(Qt::Key_S) << shift << false << "sale_invoice";
        QTest::newRow("user Shift+S") << "user" << int(Qt::Key_S) << shift << false << "";
        QTest::newRow("nobody Shift+P") << "" << int(Qt::Key_P) << shift << false << "";
        QTest::newRow("S alone") << "admin" << int(Qt::Key_S) << 0 << false << "";
        QTest::newRow("Shift+Ctrl+S") << "admin" << int(Qt::Key_S) << (shift | int(Qt::ControlModifier)) << false << "";
        QTest::newRow("Shift+Q") << "admin" << int(Qt::Key_Q) << shift << false << "";
        QTest::newRow("held down") << "admin" << int(Qt::Key_S) << shift << true << "";
    }

    void shortcutsFollowTheRole()
    {
        QFETCH(QString, role);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(QString, opened);
        ShellFixture::signInAs(role);
        auto* dashboard = new DashboardScreen();
        auto root = ShellFixture::rootWith(dashboard);
        auto* home = qobject_cast<DashboardContent*>(dashboard->currentPage());
        QVERIFY(home);
        // The event is built by hand and sent straight to the home page, so the test needs no
        // keyboard focus and can set the auto-repeat flag itself.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), repeat);
        QApplication::sendEvent(home, &press);
        if (opened.isEmpty()) {
            QCOMPARE(root->depth(), 1);
            return;
        }
        QCOMPARE(root->depth(), 2);
        // The page of that index, a placeholder or the screen registered there.
        QWidget* shown = nullptr;
        // The screen may sit inside a wrapping page, so its descendants are searched for the index
        // property. The first one found is kept.
        for (QWidget* w : root->currentPage()->findChildren<QWidget*>())
            if (w->property("screenIndex").isValid() && !shown)
                shown = w;
        QVERIFY(shown);
        QCOMPARE(ScreenTable::titleKey(shown->property("screenIndex").toInt()), opened);
        // Back returns to the shell as it was.
        auto* back = root->currentPage()->findChild<QAbstractButton*>(QStringLiteral("backButton"));
        back->click();
        QCOMPARE(root->depth(), 1);
        QCOMPARE(root->currentPage(), dashboard);
    }

    // For a role without sales the button is still there but disabled, so its presence alone says
    // nothing about the right to sell.
    void quickActionsFollowTheRole()
    {
        ShellFixture::signInAs(QStringLiteral("user"));
        DashboardContent home;
        auto* sale = home.findChild<QAbstractButton*>(QStringLiteral("newSaleButton"));
        QVERIFY(sale);
        QVERIFY(!sale->isEnabled());
    }

    // The page opened by a sign-in (its first frame held) is drawn first: its
    // cards and charts are made once the hold ends.
    void aSignInsPageMakesItsCardsOnceDrawn()
    {
        ShellFixture::signInAs(QStringLiteral("admin"));
        // The hold has to begin before the content is built, since the content decides while it is
        // made whether to wait with its cards.
        FirstFrame::hold();
        DashboardContent home;
        QVERIFY(home.findChild<QWidget*>(QStringLiteral("welcomeText")));
        QVERIFY(!home.findChild<QWidget*>(QStringLiteral("unlockedView")));
        // Running the event loop for a while shows that time alone does not bring the cards: only
        // the release does. They must then be there as soon as release() returns, while the charts
        // may take a further turn.
        QTest::qWait(20);
        QVERIFY(!home.findChild<QWidget*>(QStringLiteral("unlockedView")));
        FirstFrame::release();
        QVERIFY(home.findChild<QWidget*>(QStringLiteral("unlockedView")));
        QTRY_VERIFY(home.findChild<TransactionBarChartWidget*>() && home.findChild<SalesChartWidget*>());
    }

    // The charts below the cards come a turn after the page, for the period shown.
    void chartsComeATurnLater()
    {
        ShellFixture::signInAs(QStringLiteral("admin"));
        DashboardContent home;
        QVERIFY(!home.findChild<TransactionBarChartWidget*>());
        QTRY_VERIFY(home.findChild<TransactionBarChartWidget*>() && home.findChild<SalesChartWidget*>());
        home.setSelectedPeriod(QStringLiteral("Today"));
        // Lists the period of every bar chart on the page. During a change the old chart can still
        // exist beside the new one, so the check is repeated until exactly one is left and it
        // shows "Today".
        const auto periods = [&home] {
            QStringList shown;
            for (auto* chart : home.findChildren<TransactionBarChartWidget*>())
                shown << chart->data().period;
            return shown;
        };
        QTRY_COMPARE(periods(), QStringList{QStringLiteral("Today")}); // the old page's chart gone with it
    }

    void aLanguageSwitchRedrawsTheShell()
    {
        ShellFixture::signInAs(QStringLiteral("admin"));
        // The language controller is put in the registry before the dashboard is built, so that
        // the shell exists when the language changes and has to redraw itself.
        auto* language = Registry::put(new LanguageController());
        auto* dashboard = new DashboardScreen();
        auto root = ShellFixture::rootWith(dashboard);
        QCOMPARE(rowTexts(dashboard, QStringLiteral("menuRow")).first(), QStringLiteral("Dashboard"));

        language->changeLanguage(QStringLiteral("ar"));
        QCOMPARE(QApplication::layoutDirection(), Qt::RightToLeft);
        QTRY_COMPARE(rowTexts(dashboard, QStringLiteral("menuRow")).first(), QString::fromUtf8(u8"لوحة التحكم"));
        QVERIFY(dashboard->isRightToLeft());
        // The page shown is drawn again in the new language.
        const auto welcome = [dashboard] {
            return dashboard->currentPage()->findChild<QLabel*>(QStringLiteral("welcomeText"))->text();
        };
        QTRY_COMPARE(welcome(), QString::fromUtf8(u8"مرحبًا بعودتك Amina"));
        auto* logout = dashboard->findChild<QAbstractButton*>(QStringLiteral("logoutRow"));
        QCOMPARE(logout->text(), QString::fromUtf8(u8"تسجيل الخروج"));

        // The layout direction belongs to the whole application. Going back to English tests the
        // way back and also keeps later tests from running right to left.
        language->changeLanguage(QStringLiteral("en"));
        QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
        QTRY_COMPARE(rowTexts(dashboard, QStringLiteral("menuRow")).first(), QStringLiteral("Dashboard"));
    }

    // Right to left the icon stands at the right edge and its title right beside it.
    void rightToLeftTitlesSitBesideTheirIcons()
    {
        ShellFixture::signInAs(QStringLiteral("admin"));
        auto* language = Registry::put(new LanguageController());
        language->changeLanguage(QStringLiteral("ar"));
        auto* dashboard = new DashboardScreen();
        auto root = ShellFixture::rootWith(dashboard);
        QWidget* side = dashboard->findChild<QWidget*>(QStringLiteral("sideMenu"));
        // The whole menu is drawn once and each row is cut from that picture, so a row is seen on
        // the panel's real background.
        const QImage menu = Ink::picture(side);
        const QColor background(0x26, 0x32, 0x38);
        const auto rows = dashboard->findChildren<QAbstractButton*>(QStringLiteral("menuRow"));
        QVERIFY(rows.size() > 3);
        for (QAbstractButton* row : rows.mid(1)) { // the first is selected (highlighted)
            const QImage picture = menu.copy(QRect(row->mapTo(side, QPoint(0, 0)), row->size()));
            // For a row 280 px wide the icon's box starts at 280 - 16 - 24 = 240. The first scan
            // goes left from 279 and must meet the icon within 20 px; the second starts at 239 and
            // must meet the title within 24 px.
            const int iconStart = picture.width() - 16 - 24; // 16 px in from the right edge, 24 px wide
            QVERIFY2(Ink::distanceToMark(picture, background, picture.width() - 1, -1) <= 16 + 4,
                     qPrintable(row->text()));
            const int gap = Ink::distanceToMark(picture, background, iconStart - 1, -1);
            // A negative gap would mean that no title was found, so it is refused as well as a gap
            // that is too wide.
            QVERIFY2(gap >= 0 && gap <= 16 + 8, qPrintable(row->text() + QStringLiteral(": ") + QString::number(gap)));
        }
        language->changeLanguage(QStringLiteral("en"));
    }

    void collapsingNarrowsTheMenu()
    {
        ShellFixture::signInAs(QStringLiteral("admin"));
        DashboardScreen dashboard;
        auto* side = dashboard.findChild<QWidget*>(QStringLiteral("sideMenu"));
        QCOMPARE(side->width(), 280);
        dashboard.setCollapsed(true);
        // The width is not expected to be 80 at once, so the check is repeated while the event
        // loop runs; the same holds for growing back to 280.
        QTRY_COMPARE(side->width(), 80);
        // A submenu toggled while collapsed opens once the panel is expanded.
        dashboard.handleMenuSelection(1);
        // The narrow panel makes no submenu rows, but the choice is remembered: after expanding,
        // the six invoice rows must appear without another click.
        QVERIFY(rowTexts(&dashboard, QStringLiteral("submenuRow")).isEmpty());
        dashboard.setCollapsed(false);
        QTRY_COMPARE(side->width(), 280);
        QTRY_COMPARE(rowTexts(&dashboard, QStringLiteral("submenuRow")).size(), 6);
    }
};

DIRU_TEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
