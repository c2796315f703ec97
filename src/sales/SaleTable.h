#pragma once
#include "core/Result.h"
#include "core/RowView.h"
#include "core/Sql.h"
#include "sales/SaleLine.h"
#include "sales/SaleRecord.h"
#include "sync/RowMerger.h"
#include "sync/SyncDownloader.h"
#include "sync/UploadPlan.h"

#include <QString>

#include <optional>

// The four sales tables differ only in names and in the returned mark; their
// writes and sync plans are made here once from these descriptions.
struct SaleTable {
    enum class Kind { Header, Line };
    QString table;
    QString name; // in debug lines
    Kind kind = Kind::Header;
    bool hasReturnedMark = false;
    bool uploadsDeleted = true; // headers offer only live rows for upload
    QString namespaceWord;
    QString event;
    QString wrapperKey;
    QString replyEvent;
    QString downloadPath; // empty: the server names none yet

    static const SaleTable& sales();
    static const SaleTable& salesDetails();
    static const SaleTable& salesReturn();
    static const SaleTable& salesReturnDetails();

    UploadPlan uploadPlan() const;
    DownloadPlan downloadPlan() const;
    // Newer wins, server deletions removed, pending rows kept; an updated_at
    // that is missing or unreadable never holds the server's copy back.
    MergePlan mergePlan() const;

    // Rows of the table in table order, with a condition ("" for all), at most
    // limit of them (all when negative).
    QList<sql::Row> select(const QString& where = {}, const sql::Params& params = {}, int limit = -1) const;
    // The same rows handed to fn one by one as they are read, without a map each.
    void each(const QString& where, const sql::Params& params, const std::function<void(const sql::RowView&)>& fn) const;
};

// The inserts of new pending rows. A header's amounts and a line's Total and
// Margin go in rounded to cents (a unit price may be per gram, a line's
// Discount a percentage). Missing ids, server ids and branch are made.
namespace SaleWrites {
Result<SaleRecord> insertHeader(const SaleTable& t, SaleRecord r, std::optional<bool> isReturned);
Result<SaleLine> insertLine(const SaleTable& t, SaleLine l);
} // namespace SaleWrites
