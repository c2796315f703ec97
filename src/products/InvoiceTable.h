#pragma once
#include "core/Result.h"
#include "core/RowView.h"
#include "core/Sql.h"
#include "sync/SyncTable.h"

#include <QString>

#include <functional>
#include <optional>

// One of the four tables an invoice side keeps (headers, lines, and those of
// its returns), as sales and purchases configure it: its names and sync
// words and the rules each side stores by; the columns a row is written with
// come from the side's column lists. The reads, the inserts and the sync
// plans are made here once.
struct InvoiceTable : SyncTable {
    enum class Kind { Header, Line };
    QString name; // in debug lines and failures
    Kind kind = Kind::Header;
    bool stampsWrites = false; // an insert writes updated_at itself, not the table's default

    // A side's table under its name and sync words (the upload's namespace,
    // event, wrapper and reply event) and download path: pending rows go one
    // per emit, marked by their own server id (invoice and line numbers
    // repeat), a late reply ignored (the row waits for the next upload), only
    // live ones unless uploadsDeleted; a download merges newer copies, removes
    // server deletions, keeps pending rows and skips bad elements. The payload
    // and the row are the side's.
    static InvoiceTable described(const QString& table, const QString& name, Kind kind, bool uploadsDeleted,
                                  UploadPlan words, const QString& path);

    // Rows of the table in table order, with a condition ("" for all), at most
    // limit of them (all when negative).
    QList<sql::Row> select(const QString& where = {}, const sql::Params& params = {}, int limit = -1) const;
    // The same rows handed to fn one by one as they are read, without a map each.
    void each(const QString& where, const sql::Params& params,
              const std::function<void(const sql::RowView&)>& fn) const;
    // Every row handed to fn as a map, in table order.
    void each(const std::function<void(const sql::Row&)>& fn) const;
    // The condition and its bound value for the lines of these invoices.
    static QString ofInvoices();
    static QString invoiceList(const QList<qint64>& invoices);

    // A downloaded row: its columns with its branch (the session's when
    // missing), its deletion mark and the server's stamp (now when that does
    // not read as a time, so the copy wins).
    static sql::Row downloaded(sql::Row columns, qint64 isDeleted, const std::optional<QString>& updatedAt);
    // Stores the values as a new pending row under the server id, with an id
    // (a line's SNO), server id and branch of its own where they are missing,
    // and gives the row as stored. A failed insert says so; nothing is stored.
    Result<sql::Row> insert(sql::Row values, const std::optional<QString>& serverId) const;
};
