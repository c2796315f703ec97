#pragma once
#include "core/database/DatabaseCheck.h"
#include "core/database/WindowConnection.h"
#include "core/Result.h"

#include <QString>

#include <memory>

namespace SQLite { class Database; }

// The database as the application uses it: opens the window's connection
// (WindowConnection) on the file once it is found usable, sets up what
// follows it (its workers, checkpoints, the watch of its names) and the
// schema of every table, and closes it so that the file alone holds the shop.
class OfflineDB {
public:
    // Unusable: the file can't be used as it is (see problem()); nothing was
    // written into it or its log (reading them may have made the log's index).
    using State = WindowConnection::State;

    // Opens "dirudirevu.db" in the working directory (the name kept from then
    // on, whatever becomes of the folder's name) and creates what is missing,
    // all in one transaction: the tables, the server-identifier indexes, then the
    // look-up indexes of Schema::indexes(). First the file is checked with its
    // log, as SQLite will read it (DatabaseCheck): one that can't be read and
    // written, isn't a database, is damaged, is another program's, doesn't
    // agree with its log or is a log without its file is left as it is and the
    // state is Unusable. Never throws; a failed open leaves the handle unset so a
    // later call retries.
    static void init();
    // The file was found unusable before init (a check after an unclean
    // end): nothing opens on it, and the state is Unusable with finding.
    static void refuse(const DatabaseCheck::Finding& finding);
    // Why the file can't be used, while the state is Unusable.
    static DatabaseCheck::Finding problem();
    // Closes the connection for a file replacement; the handle stays closed for
    // the rest of the process. The log goes into the file first, unless the
    // file can't be trusted; a file or log no longer at its name has what it
    // holds kept (MovedFile).
    static void close();
    // Opens the file again after a replacement (the import), whatever close() did.
    static void reopen();
    static QString _getDatabasePath();
    // Deletes every row of every table in db's file but its states (FileStates).
    // Throws the first failure.
    static void resetDatabase(SQLite::Database& db);

    static State state();
    // The open connection; throws SQLite::Exception when unset or closed.
    static SQLite::Database& handle();

    // The one question before anything commits on connection: may it now?
    // A log that lost its name is put back (or, on the window's connection
    // where no second name holds it, a new one started); otherwise the
    // reason, in the language chosen, at once.
    static Outcome mayCommit(SQLite::Database& connection);

    // Tests only: forget the handle so the next init() opens afresh.
    static void resetForTests();

private:
    static void createTables();
    static void createServerIdIndexes();
    static void createOwnIndexes();
    static void createIndex(const QString& name, const QString& table, const QString& columns);
};
