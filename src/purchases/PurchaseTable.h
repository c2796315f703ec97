#pragma once
#include "core/Result.h"
#include "core/Sql.h"
#include "sync/RowMerger.h"
#include "sync/SyncDownloader.h"
#include "sync/UploadPlan.h"

#include <QString>

// The four purchase tables differ only in names; their sync plans are made
// here once from these descriptions.
struct PurchaseTable {
    enum class Kind { Header, Line };
    QString table;
    QString name; // in debug lines
    Kind kind = Kind::Header;
    QString dateColumn; // a header's: "Date" for purchases, "date" for returns
    QString namespaceWord;
    QString event;
    QString wrapperKey;
    QString downloadPath;

    static const PurchaseTable& purchases();
    static const PurchaseTable& purchaseDetails();
    static const PurchaseTable& purchaseReturn();
    static const PurchaseTable& purchaseReturnDetails();

    // Every pending row, one per emit, {wrapperKey: [row map]}; a reply counts
    // on success true or status "ok"; rows are marked by their server_id.
    UploadPlan uploadPlan() const;
    DownloadPlan downloadPlan() const;
    // Newer wins (a missing or unreadable time never holds the server's copy
    // back), server deletions removed, pending rows kept, bad elements skipped.
    MergePlan mergePlan() const;

    // Rows of the table in table order, with a condition ("" for all).
    QList<sql::Row> select(const QString& where = {}, const sql::Params& params = {}) const;
    // Every row handed to fn one by one as it is read, in table order.
    void each(const std::function<void(const sql::Row&)>& fn) const;
};
