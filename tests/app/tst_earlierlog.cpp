#include "../sales/ShopFixtures.h"
#include "PrivateHome.h"
#include "TestEnv.h"
#include "ToolRun.h"

#include "app/Startup.h"
#include "core/database/DatabaseCheck.h"
#include "core/database/DatabaseVfs.h"
#include "core/database/OfflineDB.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "core/TextRuns.h"
#include "i18n/I18n.h"
#include "shell/Vendaro.h"
#include "widgets/Dialogs.h"

#include <QFile>

#include <SQLiteCpp/Database.h>

namespace {

QString live()
{
    return OfflineDB::_getDatabasePath();
}

QString logOf(const QString& path)
{
    return path + QStringLiteral("-wal");
}

// The shop's file opened as the application opens it, a seller signed in.
void runTheShop()
{
    OfflineDB::resetForTests();
    OfflineDB::init();
    QCOMPARE(OfflineDB::state(), OfflineDB::State::Open);
    fixtures::signIn();
}

// A normal end: the log folded into the file, and gone.
void closeTheShop()
{
    OfflineDB::close();
    OfflineDB::resetForTests();
    QVERIFY(!QFile::exists(logOf(live())));
}

void ringASale()
{
    const auto sold = SaleBooking::book(shopfx::cashSale({shopfx::line(shopfx::Rice, 1, 100)}, 100, 100));
    QVERIFY2(sold.ok(), qPrintable(sold.error()));
}

// Each sale followed by the pause after which the application folds the
// log into the file (the next commit then starts the log over).
void ringSalesWithPauses(int sales)
{
    for (int i = 0; i < sales; ++i) {
        ringASale();
        QTRY_VERIFY(DatabaseVfs::logInFile(sql::db().getHandle()));
    }
}

// The log as it is now, copied aside by another program while the shop
// runs (a copy in this process would close a descriptor of the log).
void copyTheLog(const QString& to)
{
    const ToolRun copied = ToolRun::of(QStringLiteral("cp"), {logOf(live()), to});
    QVERIFY2(copied.ok, qPrintable(copied.out));
}

int salesInTheFileAlone()
{
    SQLite::Database file = DatabaseCheck::openAsIs(live());
    return file.execAndGet("SELECT COUNT(*) FROM sales").getInt();
}

// When the earlier copy of the log is taken, and what the file went through since.
enum class Copied {
    BeforeTheFold,     // right after a sale, before the pause folds it into the file
    AfterTheFold,      // after the pause, before the next sale
    AfterABurst,       // after a burst of sales that no pause folded: its states spread over pages
    AnotherDaysBackup, // in a run two normal ends ago
    ElsewhereLess,     // from a backup of the file run elsewhere, for fewer sales than the file since
    ElsewhereMore,     // the same, for more sales
};

// A backup of the file run elsewhere for `sales` sales, its log copied after
// the last: it runs in the file's place meanwhile, and the file goes back.
void ringOnABackup(const QString& backup, int sales, const QString& earlier)
{
    const QString aside = live() + QStringLiteral(".meanwhile");
    QVERIFY(QFile::rename(live(), aside));
    QVERIFY(QFile::copy(backup, live()));
    runTheShop();
    ringSalesWithPauses(sales - 1);
    ringASale();
    copyTheLog(earlier);
    closeTheShop();
    QVERIFY(QFile::remove(live()));
    QVERIFY(QFile::rename(aside, live()));
}

// Rings sales in the shop with the earlier copy of its log taken as
// `copied` says, and ends normally; sales: how many the file holds.
void ringSalesAndCopyTheLog(Copied copied, const QString& earlier, int& sales)
{
    runTheShop();
    shopfx::openShop();
    ringSalesWithPauses(3);
    sales = 3;
    switch (copied) {
    case Copied::BeforeTheFold:
        ringASale();
        ++sales;
        copyTheLog(earlier);
        break;
    case Copied::AfterTheFold:
        copyTheLog(earlier);
        break;
    case Copied::AfterABurst:
        for (int i = 0; i < 300; ++i)
            ringASale();
        sales += 300;
        QVERIFY2(sql::scalar(QStringLiteral("SELECT COUNT(*) FROM dbstat WHERE name = 'file_states'")).toInt() > 1,
                 "the burst's states fit on one page");
        copyTheLog(earlier);
        break;
    case Copied::AnotherDaysBackup:
        ringASale();
        ++sales;
        copyTheLog(earlier);
        closeTheShop();
        runTheShop();
        ringSalesWithPauses(3);
        sales += 3;
        closeTheShop();
        runTheShop();
        break;
    case Copied::ElsewhereLess:
    case Copied::ElsewhereMore: {
        const QString backup = live() + QStringLiteral(".backup");
        closeTheShop();
        QVERIFY(QFile::copy(live(), backup));
        runTheShop();
        ringSalesWithPauses(4);
        sales += 4;
        closeTheShop();
        ringOnABackup(backup, copied == Copied::ElsewhereLess ? 2 : 12, earlier);
        runTheShop();
        break;
    }
    }
    ringSalesWithPauses(3);
    sales += 3;
    closeTheShop();
}

} // namespace

// An earlier copy of the log put back beside the file after the file went
// on and ended normally: where the file's own states show it holds every
// commit of that log, the start says so; where they show it does not (a log
// written on another copy of the file), it says that the log holds bookings
// the file lacks.
class TestEarlierLog : public QObject {
    Q_OBJECT

    std::unique_ptr<PrivateHome> m_home;

private slots:
    void initTestCase() { m_home = std::make_unique<PrivateHome>(); }
    void cleanupTestCase() { m_home.reset(); }
    void init() { TestEnv::reset(); }

    void theStartSaysWhatTheFileHoldsOfAnEarlierLog_data()
    {
        QTest::addColumn<int>("copied");
        QTest::addColumn<QString>("said");
        QTest::newRow("copied right after a sale") << int(Copied::BeforeTheFold) << "database_log_behind";
        QTest::newRow("copied once the sale was in the file") << int(Copied::AfterTheFold) << "database_log_behind";
        QTest::newRow("copied after a burst of sales") << int(Copied::AfterABurst) << "database_log_behind";
        QTest::newRow("from a backup of another day") << int(Copied::AnotherDaysBackup) << "database_log_behind";
        QTest::newRow("of a backup run elsewhere, for fewer sales") << int(Copied::ElsewhereLess) << "database_log_ahead";
        QTest::newRow("of a backup run elsewhere, for more sales") << int(Copied::ElsewhereMore) << "database_log_ahead";
    }

    void theStartSaysWhatTheFileHoldsOfAnEarlierLog()
    {
        QFETCH(int, copied);
        QFETCH(QString, said);
        const QString earlier = TestEnv::dir() + QStringLiteral("/earlier-wal");
        int sales = 0;
        ringSalesAndCopyTheLog(Copied(copied), earlier, sales);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QFile::copy(earlier, logOf(live())));
        const QByteArray file = [] {
            QFile f(live());
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();

        QStringList asked;
        Dialogs::Answers answers;
        answers.choose = [&asked](const QString&, const QString& body, const QStringList&) {
            asked << body;
            return 0;
        };
        answers.confirm = [&asked](const QString&, const QString& body) {
            asked << body;
            return false;
        };
        answers.inform = [&asked](const QString&, const QString& body) { asked << body; };
        Dialogs::setTestAnswers(answers);
        Registry::clear();
        const std::unique_ptr<Vendaro> window(Startup::run());
        Dialogs::clearTestAnswers();
        QVERIFY(!window);
        QVERIFY(!asked.isEmpty());
        QCOMPARE(asked.first(), tk(said.toUtf8().constData())
                                    .arg(isolatedPath(live()), tk("database_reason_log_disagrees"),
                                         isolatedPath(logOf(live()))));
        // Answered Quit, the file is as it was, with every sale rung on it.
        QFile f(live());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), file);
        QCOMPARE(salesInTheFileAlone(), sales);
    }
};

DIRU_TEST_MAIN(TestEarlierLog)
#include "tst_earlierlog.moc"
