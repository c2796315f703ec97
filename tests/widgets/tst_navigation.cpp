/*
 * Drives the Navigation functions against a simple host that keeps its pages in a list. Each test
 * starts with a new host and a registered page called "probe", and hands the host back at the end.
 * Pages go in either by name, built by the registered function, or as ready-made widgets, and the
 * tests then read the depth and the current page to see what moved.
 */
#include "TestEnv.h"

#include "widgets/Navigation.h"

#include <QPointer>
#include <QWidget>

namespace {

// A root window's stack in its plainest form.
class StackHost : public Navigation::Host {
public:
    // The pages have no parent widget, so the list owns them and has to delete them.
    ~StackHost() override { qDeleteAll(pages); }
    void setRootPage(QWidget* page) override
    {
        // The old pages are deleted before the new one is stored, so the page passed in must not
        // already be in the list.
        qDeleteAll(pages);
        pages = {page};
    }
    void pushPage(QWidget* page) override { pages << page; }
    void popPage() override
    {
        // The first page is never popped, so a stack that has a root keeps it.
        if (pages.size() > 1)
            delete pages.takeLast();
    }
    QWidget* currentPage() const override { return pages.isEmpty() ? nullptr : pages.last(); }
    int depth() const override { return int(pages.size()); }
    QWidget* hostWindow() override { return &window; }

    QList<QWidget*> pages;
    QWidget window;
};

QWidget* named(const QString& name)
{
    auto* w = new QWidget();
    w->setObjectName(name);
    return w;
}

} // namespace

class TestNavigation : public QObject {
    Q_OBJECT
    std::unique_ptr<StackHost> host;

private slots:
    void init()
    {
        host = std::make_unique<StackHost>();
        Navigation::setHost(host.get());
        // The page records its name argument and the page it was opened from, so a test can check
        // that both reached it.
        Navigation::addPage(QStringLiteral("probe"), [](const QVariantMap& args, QWidget* from) {
            QWidget* page = named(args.value(QStringLiteral("name")).toString());
            page->setProperty("openedFrom", from ? from->objectName() : QString());
            return page;
        });
    }
    void cleanup()
    {
        // Navigation holds only a plain pointer to the host, so it has to let go before the host
        // is destroyed.
        Navigation::releaseHost(host.get());
        host.reset();
    }

    void namedPagesTakeTheirArgumentsAndTheAskingPage()
    {
        QVERIFY(Navigation::setRoot(QStringLiteral("probe"), {{QStringLiteral("name"), QStringLiteral("first")}}));
        QVERIFY(Navigation::push(QStringLiteral("probe"), {{QStringLiteral("name"), QStringLiteral("second")}}));
        QCOMPARE(Navigation::depth(), 2);
        QCOMPARE(Navigation::currentPage()->objectName(), QStringLiteral("second"));
        // push() was given no asking page here, so the page on top at that moment, "first", was
        // passed on.
        QCOMPARE(Navigation::currentPage()->property("openedFrom").toString(), QStringLiteral("first"));
        QCOMPARE(Navigation::window(), &host->window);
    }

    void anUnnamedPageChangesNothing()
    {
        Navigation::setRoot(named(QStringLiteral("root")));
        QVERIFY(!Navigation::push(QStringLiteral("nobody registered this")));
        QVERIFY(!Navigation::page(QStringLiteral("nobody registered this")));
        // An unknown flow is refused before the asking page matters, so null will do here.
        QVERIFY(!Navigation::run(QStringLiteral("nor this"), nullptr));
        QCOMPARE(Navigation::depth(), 1);
    }

    void leavePopsOnlyThePageOnTop()
    {
        Navigation::setRoot(named(QStringLiteral("root")));
        QWidget* under = named(QStringLiteral("under"));
        Navigation::push(under);
        Navigation::push(named(QStringLiteral("top")));
        Navigation::leave(under); // not on top: stays
        QCOMPARE(Navigation::depth(), 3);
        Navigation::leave(Navigation::currentPage());
        QCOMPARE(Navigation::currentPage(), under);
        Navigation::leave(under);
        Navigation::leave(Navigation::currentPage()); // the first page stays
        QCOMPARE(Navigation::depth(), 1);
    }

    void leaveClosesAPageShownAsAWindow()
    {
        Navigation::setRoot(named(QStringLiteral("root")));
        QWidget window;
        window.show();
        // This widget was never pushed, so leave() closes it and the stack stays as it was.
        Navigation::leave(&window);
        QVERIFY(!window.isVisible());
        QCOMPARE(Navigation::depth(), 1);
    }

    void flowsRunForTheAskingPage()
    {
        QString ranFor;
        Navigation::addFlow(QStringLiteral("flow"), [&ranFor](QWidget* from) { ranFor = from->objectName(); });
        std::unique_ptr<QWidget> page(named(QStringLiteral("asking")));
        QVERIFY(Navigation::run(QStringLiteral("flow"), page.get()));
        QCOMPARE(ranFor, QStringLiteral("asking"));
    }

    void withoutAHostNothingMoves()
    {
        Navigation::releaseHost(host.get());
        QVERIFY(!Navigation::push(QStringLiteral("probe")));
        QVERIFY(!Navigation::window());
        QCOMPARE(Navigation::depth(), 0);
        // With no host to take the page, the caller keeps ownership; the unique_ptr deletes it at
        // the end of the test.
        std::unique_ptr<QWidget> loose(named(QStringLiteral("loose")));
        Navigation::push(loose.get()); // dropped, still ours
        Navigation::pop();
    }

    void aLaterRootWindowStaysTheHost()
    {
        StackHost later;
        Navigation::setHost(&later);
        // Releasing takes effect only for the host currently set. That also makes the second
        // release in cleanup() harmless.
        Navigation::releaseHost(host.get()); // the earlier one going does not unset the later
        QCOMPARE(Navigation::window(), &later.window);
        // The later host lives on this function's stack, so it must be released before the
        // function returns.
        Navigation::releaseHost(&later);
        QVERIFY(!Navigation::window());
    }
};

DIRU_TEST_MAIN(TestNavigation)
#include "tst_navigation.moc"
