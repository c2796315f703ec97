/*
 * Exercises the life of controllers held by Registry: put at once, built lazily at the first
 * lookup, removed, rebuilt and kept apart by tag. Two small controller types serve as subjects,
 * and counters at file level record how often the init and close hooks of one of them run. init()
 * empties the registry and the counters before each test, so the expected counts start from zero.
 * The case that ends the process is run in a child copy of this test program.
 */
#include "TestEnv.h"

#include "core/Registry.h"

#include <QApplication>
#include <QProcess>

namespace {
int g_inits = 0;
int g_closes = 0;
}

class Counter : public Controller {
    Q_OBJECT
public:
    void onInit() override { ++g_inits; }
    void onClose() override { ++g_closes; }
};
class Other : public Controller {
    Q_OBJECT
};

class TestRegistry : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // The registry is cleared first, so that a close hook run by the clearing is wiped from
        // the counts along with the rest.
        Registry::clear();
        g_inits = g_closes = 0;
    }

    void secondPutKeepsFirstInstance()
    {
        Counter* first = Registry::put(new Counter());
        // The second instance is not initialised: put() hands back the first one, and g_inits
        // stays at 1. Callers have to go on with the returned pointer, not the one they passed in.
        Counter* second = Registry::put(new Counter());
        QCOMPARE(second, first);
        QCOMPARE(g_inits, 1);
        QCOMPARE(Registry::find<Counter>(), first);
        QVERIFY(!Registry::isRegistered<Other>());
    }

    void lazyBuildsAtFirstLookup()
    {
        Registry::lazyPut<Counter>();
        // A lazy registration already counts as registered, although no Counter exists until
        // find() asks for one.
        QCOMPARE(g_inits, 0);
        QVERIFY(Registry::isRegistered<Counter>());
        Counter* c = Registry::find<Counter>();
        QVERIFY(c);
        QCOMPARE(g_inits, 1);
        QCOMPARE(Registry::find<Counter>(), c);
        Registry::lazyPut<Counter>(); // already there: kept
        QCOMPARE(Registry::find<Counter>(), c);
    }

    void fenixRebuildsAfterRemoval()
    {
        // With fenix set to true, remove() closes the instance but keeps the way to build it. The
        // next find() makes a new Counter, which takes g_inits from 1 to 2.
        Registry::lazyPut<Counter>({}, true);
        QVERIFY(Registry::find<Counter>());
        QVERIFY(Registry::remove<Counter>());
        QCOMPARE(g_closes, 1);
        QVERIFY(Registry::find<Counter>());
        QCOMPARE(g_inits, 2);

        Registry::lazyPut<Other>();
        QVERIFY(Registry::find<Other>());
        Registry::remove<Other>();
        QVERIFY(!Registry::isRegistered<Other>()); // without fenix it is gone
    }

    // A lookup builds only what was registered: the one it cannot find
    // stops the process, naming the type.
    void findStopsOnAMissingController()
    {
        // The variable tells the two roles of this function apart: the child makes the fatal
        // lookup, the parent starts the child. If find() came back, the child would end normally
        // and the parent's CrashExit check would fail.
        if (qEnvironmentVariableIsSet("DIRU_REGISTRY_CHILD")) {
            Registry::find<Other>();
            return;
        }
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DIRU_REGISTRY_CHILD"), QStringLiteral("1"));
        env.insert(QStringLiteral("QTEST_DISABLE_STACK_DUMP"), QStringLiteral("1")); // no debugger run at the abort
        env.insert(QStringLiteral("TMPDIR"), TestEnv::dir()); // its folder goes with this test's, whatever it leaves
        child.setProcessEnvironment(env);
        // Both output channels are merged, so the message is found whichever one it was written
        // to.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    TestEnv::selfArguments({QStringLiteral("findStopsOnAMissingController")}));
        QVERIFY(child.waitForFinished(20000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(child.readAll().contains("no Other is registered"));
    }

    // A lazy registration is not built by a look for what runs; an instance
    // put in its place is taken as it is.
    void findBuiltLeavesALazyOneAndPutTakesTheGivenInstance()
    {
        Registry::lazyPut<Counter>();
        // findBuilt() gives null here and leaves the registration unbuilt. The put() that follows
        // replaces it, unlike a put() over an instance that already exists, which keeps the old
        // one.
        QVERIFY(!Registry::findBuilt<Counter>());
        QCOMPARE(g_inits, 0);
        auto* given = new Counter();
        QCOMPARE(Registry::put(given), given);
        QCOMPARE(Registry::findBuilt<Counter>(), given);
        QCOMPARE(g_inits, 1);
    }

    void tagsKeepSeparateInstances()
    {
        Counter* a = Registry::put(new Counter(), QStringLiteral("a"));
        Counter* b = Registry::put(new Counter(), QStringLiteral("b"));
        QVERIFY(a != b);
        QCOMPARE(Registry::find<Counter>(QStringLiteral("a")), a);
        // The lookup without a tag does not see the instances under "a" and "b", so a third
        // Counter can be put beside them.
        QVERIFY(!Registry::isRegistered<Counter>());
        Counter* untagged = Registry::put(new Counter());
        QCOMPARE(Registry::find<Counter>(), untagged);
        QCOMPARE(g_inits, 3);
    }
};

DIRU_TEST_MAIN(TestRegistry)
#include "tst_registry.moc"
