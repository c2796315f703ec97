/*
 * Tells whether a database file can be read and written, and whether its contents belong to the
 * application. access() looks at the permissions of the folder, the file and SQLite's side files,
 * and may repair those of a side file. contents() opens the file read-only and reads from it. Both
 * return an empty Finding when they have no objection, which includes a file that doesn't exist
 * yet.
 */
#include "core/DatabaseCheck.h"

#include "core/Log.h"
#include "core/Schema.h"
#include "core/Sql.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Exception.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstring>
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
    // Only a side file owned by the effective user is changed; any other keeps the refusal.
    if (::stat(QFile::encodeName(side).constData(), &sideStat) != 0
        || ::stat(QFile::encodeName(file).constData(), &fileStat) != 0 || sideStat.st_uid != ::geteuid())
        return EACCES;
    // Permissions are only added: 0444 beside a file with 0644 becomes 0644. The mask cuts off the
    // file type bits that stat also returns.
    if (::chmod(QFile::encodeName(side).constData(), (sideStat.st_mode | fileStat.st_mode) & 07777) != 0)
        return errno;
    dlog(QStringLiteral("🔧 Gave ") + side + QStringLiteral(" the database file's permissions again"));
    return accessError(side, R_OK | W_OK);
}

} // namespace

Finding access(const QString& databasePath)
{
    const QFileInfo file(databasePath);
    const QString folder = file.absolutePath();
    // SQLite makes its log, index and journal beside the file, and the lock file lives there.
    if (const int error = accessError(folder, W_OK | X_OK))
        return found(Verdict::NotWritable, folder, systemWords(error));
    // A missing file is no obstacle, as the folder was just found writable.
    if (!file.exists())
        return {};
    if (const int error = accessError(databasePath, R_OK | W_OK))
        return found(Verdict::NotWritable, databasePath, systemWords(error));
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString side = databasePath + QLatin1String(suffix);
        if (!QFileInfo::exists(side))
            continue;
        int error = accessError(side, R_OK | W_OK);
        // Only missing permission is worth a repair; another error, such as a read-only mount, is
        // reported as it is.
        if (error == EACCES)
            error = mendSideFile(side, databasePath);
        if (error)
            return found(Verdict::NotWritable, side, systemWords(error));
    }
    return {};
}

// With immutable=1 SQLite takes no locks and ignores the write-ahead log, so writes still waiting
// there aren't seen. Encoding the path keeps a "?" in a file name from starting the URI's
// parameters.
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
    const QFileInfo file(databasePath);
    // SQLite takes a file of zero bytes as a new, empty database, so it passes.
    if (!file.exists() || (file.isFile() && file.size() == 0))
        return {};
    if (!file.isFile())
        return found(Verdict::NotADatabase, databasePath, QStringLiteral("not a regular file"));
    try {
        SQLite::Database db = openAsIs(databasePath);
        // The first read checks the header, and that the file is as long as it says.
        SQLite::Statement tables(db, "SELECT name FROM sqlite_master WHERE type = 'table'");
        int count = 0;
        while (tables.executeStep())
            ++count;
        // One known table is enough to pass, and a database without any tables isn't called
        // foreign.
        if (count > 0 && knownTables(db) == 0)
            return found(Verdict::Foreign, databasePath, QStringLiteral("none of the application's tables"));
        // Reading one row touches the start of each table that exists, so damage there shows up;
        // pages further in aren't read.
        for (const Schema::Table& t : Schema::tables()) {
            if (!db.tableExists(t.name))
                continue;
            SQLite::Statement first(db, std::string("SELECT 1 FROM ") + t.name + " LIMIT 1");
            (void)first.executeStep();
        }
    } catch (const SQLite::Exception& e) {
        // The low byte is the primary code: the extended 267 becomes 11, SQLITE_CORRUPT. Apart
        // from SQLITE_NOTADB, every error is reported as damage, a failed open included.
        const int code = e.getErrorCode() & 0xff;
        if (code == SQLITE_NOTADB)
            return found(Verdict::NotADatabase, databasePath, sql::describe(e));
        return found(Verdict::Damaged, databasePath, sql::describe(e));
    } catch (const std::exception& e) {
        return found(Verdict::Damaged, databasePath, sql::describe(e));
    }
    return {};
}

} // namespace DatabaseCheck
