#pragma once
#include "app/Registrations.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// Gives each test its own working directory and preferences file, and a fresh
// database handle. Call reset() from init() (or once in initTestCase()).
class TestEnv {
public:
    // Makes a new temporary folder the working directory, points QSettings at it,
    // forgets the database handle and the signed-in user, and registers every
    // controller afresh (each built at its first lookup, as the application's).
    static void reset();
    // The folder reset() made.
    static QString dir();
    // reset() and then OfflineDB::init().
    static void freshDatabase();
    // The database opened again as the application's next start opens it:
    // the start's step that puts back what the log lacks, then the open.
    static void startAgain();
    static QString assetsDir();
    // Arguments that make this test executable run the same test file again in a
    // child process (the area's dispatcher wants the file's name first).
    static QStringList selfArguments(const QStringList& testArguments);
    // Runs the layouts a change left pending (a message shown, a row hidden),
    // so that positions read after it are where the widgets stay.
    static void settleLayouts();
};

// The build names each test file's entry, which the dispatcher of the file's
// area calls; compiled alone, the file keeps its own main.
#ifdef DIRU_TEST_ENTRY
#define DIRU_TEST_ENTRY_NAME DIRU_TEST_ENTRY
#else
#define DIRU_TEST_ENTRY_NAME main
#endif

// Runs the test class with the offscreen platform and a QApplication.
#define DIRU_TEST_MAIN(TestClass)                                                                                  \
    int DIRU_TEST_ENTRY_NAME(int argc, char** argv)                                                                \
    {                                                                                                              \
        qputenv("QT_QPA_PLATFORM", "offscreen");                                                                   \
        QApplication app(argc, argv);                                                                              \
        QCoreApplication::setOrganizationName(QStringLiteral("DirudirEVU-tests"));                                 \
        QCoreApplication::setApplicationName(QStringLiteral(#TestClass));                                          \
        Registrations::registerAll();                                                                              \
        TestEnv::reset();                                                                                          \
        TestClass tc;                                                                                              \
        return QTest::qExec(&tc, argc, argv);                                                                      \
    }
