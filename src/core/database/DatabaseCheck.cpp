#include "core/database/DatabaseCheck.h"

#include "core/database/FileStates.h"
#include "core/database/LogStates.h"
#include "core/database/SideFiles.h"
#include "core/Log.h"
#include "core/Schema.h"
#include "core/Sql.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>
#include <QUrl>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DatabaseCheck {
namespace {

Finding found(Verdict verdict, const QString& path, const QString& detail)
{
    dlog(QStringLiteral("❌ The database can't be used: ") + path + QStringLiteral(": ") + detail);
    return {verdict, path, detail};
}

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// As this process's effective user, root included (a read-only mount refuses it too).
int accessError(const QString& path, int mode)
{
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0 ? 0 : errno;
}

// A write-ahead log or index that a run on a read-only file made with that
// file's permissions: ours, so it takes the file's permissions again.
int mendSideFile(const QString& side, const QString& file)
{
    struct stat sideStat {};
    struct stat fileStat {};
    if (::stat(QFile::encodeName(side).constData(), &sideStat) != 0
        || ::stat(QFile::encodeName(file).constData(), &fileStat) != 0 || sideStat.st_uid != ::geteuid())
        return EACCES;
    if (::chmod(QFile::encodeName(side).constData(), (sideStat.st_mode | fileStat.st_mode) & 07777) != 0)
        return errno;
    dlog(QStringLiteral("🔧 Gave ") + side + QStringLiteral(" the database file's permissions again"));
    return accessError(side, R_OK | W_OK);
}

// The file with its log, as SQLite reads it, for read: never checkpointed
// (a file that may be damaged is not written into). Read-only, unless a hot
// journal must be played back first, which only a writer may do.
SQLite::Database openWithLog(const QString& path, bool readOnly)
{
    // SQLite would delete the log as it opened the file.
    if (logWithoutFile(path))
        throw SQLite::Exception("a log without its file", SQLITE_CANTOPEN);
    // Nothing beside the file for SQLite to read it with: the file alone is
    // what it reads, and no log or index is made beside it.
    if (readOnly && !logLeftBehind(path) && QFileInfo(SideFiles::journalOf(path)).size() == 0)
        return openAsIs(path);
    SQLite::Database db(QFile::encodeName(path).toStdString(), readOnly ? SQLite::OPEN_READONLY : SQLite::OPEN_READWRITE,
                        kOtherWriterWaitMs);
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

// What a failure to read says of the file: damage is damage; anything else
// (the disk, memory, a lock held elsewhere) is named as what it is.
Finding judged(const QString& path, const std::exception& e)
{
    int code = -1;
    if (const auto* se = dynamic_cast<const SQLite::Exception*>(&e))
        code = se->getErrorCode() & 0xff;
    if (sql::isDamage(code))
        return found(code == SQLITE_NOTADB ? Verdict::NotADatabase : Verdict::Damaged, path, sql::describe(e));
    dlog(QStringLiteral("❌ The database could not be read: ") + path + QStringLiteral(": ") + sql::describe(e));
    return {Verdict::Unreadable, path, sql::reason(e)};
}

// read on the file with its log; a journal that must be played back first is.
Finding withLog(const QString& path, const std::function<Finding(SQLite::Database&)>& read)
{
    try {
        try {
            SQLite::Database db = openWithLog(path, true);
            return read(db);
        } catch (const SQLite::Exception& e) {
            if ((e.getErrorCode() & 0xff) != SQLITE_READONLY)
                throw;
        }
        SQLite::Database db = openWithLog(path, false);
        return read(db);
    } catch (const std::exception& e) {
        return judged(path, e);
    }
}

QStringList checkAnswers(SQLite::Database& db, const QString& pragma)
{
    SQLite::Statement st(db, pragma.toUtf8().constData());
    QStringList answers;
    while (st.executeStep())
        answers << QString::fromUtf8(st.getColumn(0).getText());
    return answers;
}

// One statement of a thorough check: a table's own check (its pages, its
// rows against its indexes), or the file's structure; weighed by the rows
// and index entries it reads.
struct Job {
    std::string pragma;
    qint64 weight = 0;
    // About how many instructions it runs for each unit of weight, as
    // measured on a busy shop's file: the estimate of a check under way.
    qint64 stepsPerWeight = 8;
};

QList<Job> jobsOf(SQLite::Database& db)
{
    QList<Job> jobs;
    qint64 rows = 0;
    SQLite::Statement tables(db, "SELECT name, (SELECT count(*) FROM sqlite_master i WHERE i.type = 'index'"
                                 " AND i.tbl_name = t.name) FROM sqlite_master t WHERE t.type = 'table' ORDER BY name");
    while (tables.executeStep()) {
        const QString quoted = sql::quoteIdentifier(QString::fromUtf8(tables.getColumn(0).getText()));
        const qint64 indexes = tables.getColumn(1).getInt64();
        qint64 last = 1000; // a table without rowids: a guess
        try {
            // The highest rowid: about the row count, read in a few pages.
            SQLite::Statement highest(db, ("SELECT max(rowid) FROM " + quoted).toUtf8().constData());
            last = highest.executeStep() ? highest.getColumn(0).getInt64() : 0;
        } catch (const SQLite::Exception&) {
        }
        last = std::max<qint64>(last, 1);
        rows += last;
        jobs.append({QString(QStringLiteral("PRAGMA integrity_check(") + quoted + QLatin1Char(')')).toStdString(),
                     last * (1 + indexes)});
    }
    // What no single table's check sees: pages used twice or never, the free list.
    jobs.append({"PRAGMA quick_check", rows, 20});
    std::sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) { return a.weight > b.weight; });
    return jobs;
}

// SQLite's progress handler runs every this many instructions.
constexpr int kStepsPerCall = 10000;
// How often a check's progress is told, at most.
constexpr qint64 kTellEveryMs = 100;

// The state the threads of a thorough check share.
struct Checking {
    const std::atomic_bool* stop = nullptr;
    const Progress* progress = nullptr;
    qint64 total = 0;
    std::atomic_bool failed{false};
    std::atomic_int next{0};
    std::atomic<qint64> done{0};     // the weight of the jobs ended
    std::atomic<qint64> underWay{0}; // the estimated weight read in those under way
    std::atomic<qint64> toldAt{-kTellEveryMs};
    QElapsedTimer clock;
    std::mutex lock;
    std::optional<Finding> finding; // the first failure
    bool ended() const { return *stop || failed; }

    void tell(bool now)
    {
        if (!*progress)
            return;
        const qint64 ms = clock.elapsed();
        qint64 last = toldAt.load();
        if (!now && (ms - last < kTellEveryMs || !toldAt.compare_exchange_strong(last, ms)))
            return;
        (*progress)(std::min(total, done.load() + underWay.load()), total);
    }
};

// One thread's job under way: what of it is counted in Checking::underWay.
struct UnderWay {
    Checking* checking = nullptr;
    qint64 calls = 0;
    qint64 stepsPerWeight = 1;
    qint64 cap = 0; // never quite the job's whole weight before it has ended
    qint64 counted = 0;

    void begin(const Job& job)
    {
        calls = 0;
        counted = 0;
        stepsPerWeight = job.stepsPerWeight;
        cap = job.weight * 9 / 10;
    }
    void step()
    {
        const qint64 estimate = std::min(cap, ++calls * kStepsPerCall / stepsPerWeight);
        checking->underWay += estimate - counted;
        counted = estimate;
        checking->tell(false);
    }
    void end(qint64 weight)
    {
        checking->underWay -= std::exchange(counted, 0);
        checking->done += weight;
        checking->tell(true);
    }
};

// Takes jobs until none is left, or the check has ended; a stop asked for
// ends the statement under way where it is.
void work(SQLite::Database& db, const QString& path, const QList<Job>& jobs, Checking& checking)
{
    UnderWay underWay{&checking};
    sqlite3_progress_handler(
        db.getHandle(), kStepsPerCall,
        [](void* u) {
            auto* job = static_cast<UnderWay*>(u);
            job->step();
            return job->checking->ended() ? 1 : 0;
        },
        &underWay);
    const auto fail = [&](const Finding& f) {
        const std::lock_guard<std::mutex> held(checking.lock);
        if (!checking.finding)
            checking.finding = f;
        checking.failed = true;
    };
    try {
        for (int i = checking.next++; i < jobs.size() && !checking.ended(); i = checking.next++) {
            underWay.begin(jobs.at(i));
            const QStringList answers = checkAnswers(db, QString::fromStdString(jobs.at(i).pragma));
            if (answers != QStringList{QStringLiteral("ok")}) {
                fail(found(Verdict::Damaged, path, answers.mid(0, 5).join(QStringLiteral("; "))));
                break;
            }
            underWay.end(jobs.at(i).weight);
        }
    } catch (const std::exception& e) {
        if (!*checking.stop)
            fail(judged(path, e));
    }
    sqlite3_progress_handler(db.getHandle(), 0, nullptr, nullptr);
}

// SQLite would start the log afresh over a new file: its commits would be lost.
Finding withoutFile(const QString& path)
{
    return found(Verdict::LogWithoutFile, path, QStringLiteral("a log without its file"));
}

// Whether the log beside the file was written on the file's state. A file
// without states (made before the numbering, or rewritten by another
// program) pairs with no log grown from a state of a file: such a log's
// states are read from its own pages, since read with the file the states'
// table may not be in the schema.
Finding pairedWithLog(const QString& path)
{
    try {
        SQLite::Database alone = openAsIs(path);
        SQLite::Database withItsLog = openWithLog(path, true);
        if (FileStates::pairing(alone, withItsLog) == FileStates::Pairing::Apart)
            return found(Verdict::LogDisagrees, path, QStringLiteral("the file's last state is not among its log's"));
        if (!FileStates::hasStates(alone)) {
            QFile log(SideFiles::logOf(path));
            if (log.open(QIODevice::ReadOnly) && FileStates::logGrownFromAState(log.handle()))
                return found(Verdict::LogDisagrees, path, QStringLiteral("a log of a file with states beside one without"));
        }
    } catch (const std::exception&) {
        // Read whole below, or named for what stops the read.
    }
    return {};
}

// While one lives, the log's index beside a file is as it was found: reading
// a file with its log rebuilds the index (SQLite's first reader does), and a
// file that can't be used is left exactly as it is. Nothing is open on the
// file when it goes.
class IndexAsItWas {
public:
    explicit IndexAsItWas(const QString& databasePath)
        : m_index(SideFiles::indexOf(databasePath))
    {
        QFile index(m_index);
        m_existed = index.exists();
        if (m_existed && index.open(QIODevice::ReadOnly))
            m_bytes = index.readAll();
    }
    ~IndexAsItWas()
    {
        QFile index(m_index);
        if (!m_existed) {
            index.remove();
            return;
        }
        if (index.open(QIODevice::ReadOnly) && index.readAll() == m_bytes)
            return;
        index.close();
        if (!index.open(QIODevice::WriteOnly | QIODevice::Truncate) || index.write(m_bytes) != m_bytes.size())
            dlog(QStringLiteral("⚠️ The log's index could not be left as it was: ") + m_index);
    }
    IndexAsItWas(const IndexAsItWas&) = delete;
    IndexAsItWas& operator=(const IndexAsItWas&) = delete;

private:
    QString m_index;
    bool m_existed = false;
    QByteArray m_bytes;
};

// The schema and the first page of each of the application's tables read on
// db; Foreign when it holds none of them.
Finding firstPages(SQLite::Database& db, const QString& path)
{
    // The first read checks the header (and replays a log, when read with one).
    SQLite::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    int count = 0;
    while (tables.executeStep())
        ++count;
    if (count > 0 && knownTables(db) == 0)
        return found(Verdict::Foreign, path, QStringLiteral("none of the application's tables"));
    for (const Schema::Table& t : Schema::tables()) {
        if (!db.tableExists(t.name))
            continue;
        SQLite::Statement first(db, std::string("SELECT 1 FROM ") + t.name + " LIMIT 1");
        (void)first.executeStep();
    }
    return {};
}

// Damage met reading the file with its log, where the file alone reads: the
// log is not this file's (another file's, or an earlier copy put back).
Finding apartIfAloneReads(const QString& path, const Finding& finding)
{
    if ((finding.verdict != Verdict::Damaged && finding.verdict != Verdict::NotADatabase) || !logLeftBehind(path))
        return finding;
    try {
        SQLite::Database alone = openAsIs(path);
        if (!firstPages(alone, path).usable())
            return finding;
    } catch (const std::exception&) {
        return finding;
    }
    return found(Verdict::LogDisagrees, path, QStringLiteral("read with its log it is damaged, read alone it is not"));
}

} // namespace

Finding access(const QString& databasePath)
{
    const QFileInfo file(databasePath);
    const QString folder = file.absolutePath();
    // SQLite makes its log, index and journal beside the file, and the lock file lives there.
    if (const int error = accessError(folder, W_OK | X_OK))
        return found(Verdict::NotWritable, folder, systemWords(error));
    if (!file.exists())
        return {};
    if (const int error = accessError(databasePath, R_OK | W_OK))
        return found(Verdict::NotWritable, databasePath, systemWords(error));
    for (const QString& suffix : SideFiles::suffixes()) {
        const QString side = databasePath + suffix;
        if (!QFileInfo::exists(side))
            continue;
        int error = accessError(side, R_OK | W_OK);
        if (error == EACCES)
            error = mendSideFile(side, databasePath);
        if (error)
            return found(Verdict::NotWritable, side, systemWords(error));
    }
    return {};
}

SQLite::Database openAsIs(const QString& path)
{
    const QByteArray uri = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
    return SQLite::Database(uri.constData(), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
}

int knownTables(SQLite::Database& db)
{
    QSet<QString> present;
    SQLite::Statement st(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    while (st.executeStep())
        present.insert(QString::fromUtf8(st.getColumn(0).getText()));
    int known = 0;
    for (const Schema::Table& t : Schema::tables())
        known += present.contains(QLatin1String(t.name)) ? 1 : 0;
    return known;
}

Finding contents(const QString& databasePath)
{
    if (logWithoutFile(databasePath))
        return withoutFile(databasePath);
    const QFileInfo file(databasePath);
    if (takenForEmpty(databasePath))
        return {};
    if (!file.isFile())
        return found(Verdict::NotADatabase, databasePath, QStringLiteral("not a regular file"));
    const IndexAsItWas index(databasePath);
    if (logLeftBehind(databasePath)) {
        if (Finding apart = pairedWithLog(databasePath); !apart.usable())
            return apart;
    }
    return apartIfAloneReads(databasePath,
                             withLog(databasePath, [&](SQLite::Database& db) { return firstPages(db, databasePath); }));
}

bool logLeftBehind(const QString& databasePath)
{
    // A log's header alone is 32 bytes; rows come after it.
    return QFileInfo(SideFiles::logOf(databasePath)).size() > 32
        || QFileInfo(SideFiles::secondLogOf(databasePath)).size() > 32;
}

bool takenForEmpty(const QString& databasePath)
{
    const QFileInfo file(databasePath);
    return !file.exists() || (file.isFile() && file.size() <= 1);
}

bool logWithoutFile(const QString& databasePath)
{
    return logLeftBehind(databasePath) && takenForEmpty(databasePath);
}

Finding thorough(const QString& databasePath, const Progress& progress, const std::atomic_bool& stop)
{
    if (logWithoutFile(databasePath))
        return withoutFile(databasePath);
    if (!QFileInfo(databasePath).isFile() || takenForEmpty(databasePath))
        return {};
    const IndexAsItWas index(databasePath);
    if (Finding apart = pairedWithLog(databasePath); !apart.usable())
        return apart;
    return apartIfAloneReads(databasePath, withLog(databasePath, [&](SQLite::Database& db) -> Finding {
        const QList<Job> jobs = jobsOf(db);
        Checking checking;
        checking.stop = &stop;
        checking.progress = &progress;
        for (const Job& job : jobs)
            checking.total += job.weight;
        checking.clock.start();
        checking.tell(true);
        // The tables are checked side by side, each thread on a connection
        // of its own (nothing writes meanwhile: the file is not open yet).
        const int threads = std::clamp(QThread::idealThreadCount(), 1, 4);
        std::vector<std::thread> helpers;
        for (int t = 1; t < threads; ++t) {
            helpers.emplace_back([&] {
                try {
                    SQLite::Database own = openWithLog(databasePath, true);
                    work(own, databasePath, jobs, checking);
                } catch (const std::exception&) {
                    // this thread's share goes to the others
                }
            });
        }
        work(db, databasePath, jobs, checking);
        for (std::thread& helper : helpers)
            helper.join();
        if (stop)
            return Finding{};
        return checking.finding.value_or(Finding{});
    }));
}

LogCommits logCommits(const QString& databasePath)
{
    if (!logLeftBehind(databasePath) || logWithoutFile(databasePath))
        return LogCommits::Untold;
    QFile log(SideFiles::logOf(databasePath));
    return log.open(QIODevice::ReadOnly) ? logCommits(databasePath, log.handle()) : LogCommits::Untold;
}

LogCommits logCommits(const QString& databasePath, int logFd)
{
    // The log's last state is read from its own frames: read with the file,
    // a log that is not its pair may read as damage.
    try {
        SQLite::Database alone = openAsIs(databasePath);
        const int root = FileStates::statesRoot(alone);
        const std::optional<FileStates::Row> last = root > 1 ? LogStates::lastOf(logFd, quint32(root)) : std::nullopt;
        if (!last)
            return LogCommits::Untold;
        switch (FileStates::passage(alone, *last)) {
        case FileStates::Passage::Through:
            return LogCommits::InFile;
        case FileStates::Passage::Elsewhere:
            return LogCommits::NotInFile;
        case FileStates::Passage::Forgotten:
            return LogCommits::Untold;
        }
    } catch (const std::exception&) {
    }
    return LogCommits::Untold;
}

bool commitsInFile(const QString& databasePath, int logFd)
{
    return logCommits(databasePath, logFd) == LogCommits::InFile;
}

void removeStaleJournal(const QString& databasePath)
{
    const QString journal = SideFiles::journalOf(databasePath);
    QFile file(databasePath);
    QFile stale(journal);
    if (!stale.exists() || !file.open(QIODevice::ReadOnly) || !stale.open(QIODevice::ReadOnly))
        return;
    // SQLite's header: the read and write versions are 2 in write-ahead logging.
    const QByteArray header = file.read(20);
    const bool walMode = header.size() == 20 && header.at(18) == 2 && header.at(19) == 2;
    // A journal whose header starts with a zero byte is never hot (never
    // played back); SQLite zeroes the whole of it where it ends a transaction so.
    const QByteArray start = stale.read(28);
    const bool zeroed = start.count('\0') == start.size();
    if (!walMode || !zeroed)
        return;
    stale.close();
    if (stale.remove())
        dlog(QStringLiteral("🔧 Removed a rollback journal SQLite would never play back: ") + journal);
}

} // namespace DatabaseCheck
