/*
 * Builds database files and write-ahead logs in the states that faults leave, by making real
 * SQLite commits and then copying, overwriting or removing the files around them. The builders
 * that need a particular log start from newShopFile, write through keepingItsLog so that commits
 * stay in the -wal file, and swap files once that connection has closed at the end of its block.
 * tear works on the file and log already there, while damageTheLastLeavesOf and addCustomers use
 * the application's open database. After a swap the -shm index is removed, so that the next
 * connection rebuilds it from the log it finds.
 */
#include "FileFaults.h"

#include "CountedRows.h"

#include "core/Booking.h"
#include "core/database/FileStates.h"
#include "core/database/OfflineDB.h"
#include "core/Sql.h"

#include <QFile>
#include <QtEndian>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <stdexcept>

namespace FileFaults {
namespace {

// The log is one header of this size, then frames: a frame header followed by one whole page.
constexpr int kLogHeader = 32;
constexpr int kFrameHeader = 24;

quint32 bigEndian(const QByteArray& bytes, int at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

std::string databasePath()
{
    return QFile::encodeName(OfflineDB::_getDatabasePath()).toStdString();
}

// A connection that never folds its log into the file, not even at its
// close; its commits are numbered as the application's are.
SQLite::Database keepingItsLog()
{
    SQLite::Database db(databasePath(), SQLite::OPEN_READWRITE);
    FileStates::number(db);
    // This stops the checkpoint a commit can set off, and the setting below the one made when the
    // last connection closes. An explicit wal_checkpoint still works, and the builders rely on it.
    db.exec("PRAGMA wal_autocheckpoint = 0");
    sqlite3_db_config(db.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    return db;
}

void insertCustomers(SQLite::Database& db, int first, int last)
{
    // One transaction, so the log gets a single commit however many pages the rows fill.
    db.exec("BEGIN");
    SQLite::Statement insert(db, CountedRows::statement(QStringLiteral(
                                     "INSERT INTO customers (id, server_id, name, branchId, balance) SELECT i, 'c' || i, "
                                     "'Customer number ' || i || ' of a name long enough to fill pages', 1, 0 FROM n"))
                                     .toStdString());
    insert.bind(1, first);
    insert.bind(2, last);
    insert.exec();
    db.exec("COMMIT");
}

} // namespace

void newShopFile()
{
    OfflineDB::resetForTests();
    OfflineDB::init();
    // Closed again at once, so that the builders can go on with connections of their own.
    OfflineDB::close();
    OfflineDB::resetForTests();
}

void copyFile(const QString& from, const QString& to)
{
    // QFile::copy refuses a target that exists, so an older one has to go first.
    QFile::remove(to);
    if (!QFile::copy(from, to))
        throw std::runtime_error("the file could not be copied");
}

SQLite::Database aRunToBeKilled()
{
    return keepingItsLog();
}

void commitIntoTheLog(int rows)
{
    newShopFile();
    SQLite::Database db = keepingItsLog();
    insertCustomers(db, 1, rows);
}

void tear(Tear how)
{
    const QString path = OfflineDB::_getDatabasePath();
    QFile log(path + QStringLiteral("-wal"));
    if (!log.open(QIODevice::ReadOnly))
        throw std::runtime_error("no log beside the file");
    const QByteArray bytes = log.readAll();
    // The log's header holds the page size at byte 8. With 4096-byte pages a frame takes 4120
    // bytes, so a log of 41232 bytes has (41232 - 32) / 4120 = 10 frames, and frame 3 starts at 32
    // + 3 * 4120 = 12392.
    const int pageSize = int(bigEndian(bytes, 8));
    const int frameSize = kFrameHeader + pageSize;
    const int frames = (int(bytes.size()) - kLogHeader) / frameSize;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        throw std::runtime_error("the file can't be written");
    for (int i = 0; i < frames; ++i) {
        const int at = kLogHeader + i * frameSize;
        const quint32 page = bigEndian(bytes, at);
        // Of ten frames, HalfOfTheCommit writes 0 to 4 and EveryOtherPage 0, 2, 4, 6 and 8.
        // HeaderPageOnly writes those that carry page 1, where the database header is.
        const bool written = how == Tear::HalfOfTheCommit ? i < frames / 2
            : how == Tear::EveryOtherPage                ? i % 2 == 0
                                                         : page == 1;
        if (!written)
            continue;
        // Pages count from 1: page 3 of 4096 bytes starts at 8192. Frames go in log order, so the
        // later of two for the same page stays.
        file.seek(qint64(page - 1) * pageSize);
        file.write(bytes.constData() + at + kFrameHeader, pageSize);
    }
    file.close();
    QFile::remove(path + QStringLiteral("-shm"));
}

void olderCopyBesideTheLog(const QString& olderCopy)
{
    const QString path = OfflineDB::_getDatabasePath();
    newShopFile();
    {
        SQLite::Database db = keepingItsLog();
        insertCustomers(db, 1, 20);
        // Brings the 20 customers into the file, so that the copy taken next is whole without a
        // log.
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        copyFile(path, olderCopy);
        insertCustomers(db, 21, 2000); // into the file, then gone from the log
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        // The log was just emptied, so what it keeps is this update (customers 7, 14 and so on to
        // 1995) and the 300 inserted next. Its pages therefore build on customers 21 to 2000,
        // which the older copy lacks.
        db.exec("UPDATE customers SET name = 'Changed ' || id WHERE id % 7 = 0");
        insertCustomers(db, 2001, 2300);
    }
    // The connection has closed without a checkpoint, so its log stays while the file under it
    // goes back to 20 customers.
    copyFile(olderCopy, path);
    QFile::remove(path + QStringLiteral("-shm"));
}

void earlierLogBesideTheFile(int rows)
{
    const QString path = OfflineDB::_getDatabasePath();
    const QString earlier = path + QStringLiteral(".earlier-wal");
    newShopFile();
    {
        SQLite::Database db = keepingItsLog();
        insertCustomers(db, 1, rows / 2);
        // Has to be copied before the checkpoint empties the log. With 100 rows it holds customers
        // 1 to 50, and 51 to 100 reach the file later.
        copyFile(path + QStringLiteral("-wal"), earlier);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        insertCustomers(db, rows / 2 + 1, rows);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    copyFile(earlier, path + QStringLiteral("-wal"));
    QFile::remove(earlier);
    QFile::remove(path + QStringLiteral("-shm"));
}

void anotherShopsLogBesideTheFile(int rows)
{
    const QString path = OfflineDB::_getDatabasePath();
    const QString other = path + QStringLiteral(".other");
    newShopFile();
    {
        SQLite::Database db = keepingItsLog();
        insertCustomers(db, 1, rows);
        // Without this the copy made below would lack the customers, as they would still be in the
        // log.
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    copyFile(path, other);
    {
        // The other copy's commits, unnumbered as an earlier version's.
        SQLite::Database shop(QFile::encodeName(other).toStdString(), SQLite::OPEN_READWRITE);
        // Set here by hand because keepingItsLog opens the application's own path and numbers the
        // commits.
        shop.exec("PRAGMA wal_autocheckpoint = 0");
        sqlite3_db_config(shop.getHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        shop.exec("UPDATE customers SET name = 'Another shop''s customer ' || id");
    }
    {
        // The file's pages move: half its customers gone, the rest packed.
        SQLite::Database db = keepingItsLog();
        db.exec("DELETE FROM customers WHERE id % 2 = 0");
        // VACUUM rebuilds the file, so a page number in the other log no longer stands for the
        // same rows here.
        db.exec("VACUUM");
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    QFile::remove(path + QStringLiteral("-wal"));
    copyFile(other + QStringLiteral("-wal"), path + QStringLiteral("-wal"));
    for (const char* side : {"", "-wal", "-shm"})
        QFile::remove(other + QLatin1String(side));
    QFile::remove(path + QStringLiteral("-shm"));
}

void damageTheLastLeavesOf(const char* table, int pages)
{
    (void)sql::scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    // The log is empty by now, so the pages in the file are the current ones and no newer copy in
    // the log can hide the damage.
    const int pageSize = sql::scalar(QStringLiteral("PRAGMA page_size")).toInt();
    const QList<sql::Row> leaves = sql::query(
        QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND pagetype = 'leaf' ORDER BY pageno DESC LIMIT ?"),
        {QString::fromLatin1(table), pages});
    // Checked before the file is opened, so a table that is too small is left untouched.
    if (leaves.size() != pages)
        throw std::runtime_error("the table has fewer leaves");
    QFile file(OfflineDB::_getDatabasePath());
    if (!file.open(QIODevice::ReadWrite))
        throw std::runtime_error("the file can't be written");
    for (const sql::Row& leaf : leaves) {
        file.seek((leaf.value(QStringLiteral("pageno")).toLongLong() - 1) * pageSize);
        file.write(QByteArray(pageSize, '\x5a'));
    }
    file.close();
    // The bytes were written past SQLite, so a page still in its cache would go on reading as
    // whole.
    sqlite3_db_release_memory(OfflineDB::handle().getHandle());
}

void addCustomers(int first, int last)
{
    Booking booking;
    CountedRows::insert(QStringLiteral("INSERT INTO customers (id, server_id, name, branchId, balance) SELECT i, 'c' || i, "
                                       "'Customer ' || i || ' with a name long enough to fill pages', 1, 0 FROM n"),
                        first, last);
    booking.commit();
}

} // namespace FileFaults
