#pragma once
#include "sync/EntityColumns.h"
#include "sync/EntitySync.h"
#include "sync/PushPlans.h"
#include "sync/RowMerger.h"
#include "sync/SyncDownloader.h"
#include "sync/UploadPlan.h"

#include <functional>

// One synced table, described once: its name, the column its uploaded rows
// are marked by, its upload's words and rules, its download's path, its
// merge's rules, what its push listener says, how a stored row is sent, how a
// downloaded element is stored and which columns a push writes. Its upload,
// download and merge plans and its listener's settings are made from it. A
// table with a column list takes the last three from that list (SyncTable::of):
//
//   static const SyncTable t = SyncTable::of(&BankingColumns::accounts, {
//       .table = u"bank_accounts"_s,
//       .upload = {.name = u"bank account"_s, .namespaceWord = u"banking"_s,
//                  .event = u"syncBankAccount"_s, .wrapperKey = u"account"_s},
//       .download = {.name = u"banks"_s, .path = u"/bank-accounts/get-bank-by-branch/"_s},
//       .merge = {.name = u"bank"_s, .rule = MergePlan::Rule::NewerWins}});
struct SyncTable {
    // An upload's keys in the column list's order, or sorted.
    enum class Keys { Listed, Sorted };
    // How a push listener reads a row as the record before writing it: not
    // at all, from the converted values (with the keys named in asPushed as
    // they came), or from the pushed row as it came.
    enum class PushRead { Not, Values, Pushed };

    QString table;
    QString key = QStringLiteral("id");
    // Its words and rules; the table, the key and the payload come from above.
    UploadPlan upload;
    DownloadPlan download;
    // Its name and rules; the table and the row come from above. The columns
    // kept on update and compared come from a column list unless named here.
    MergePlan merge;
    // What its listener says, when the server pushes its rows; the namespace
    // is the upload's.
    PushPlans::Listening push;
    PushRead pushRead = PushRead::Not;
    QStringList asPushed = {QStringLiteral("server_id")};

    std::function<OrderedJson(const sql::Row&)> toPayload;
    std::function<sql::Row(const QJsonObject&)> toRow;
    QList<PushColumn> pushColumns;
    std::function<void(const QVariantMap& pushed, sql::Row& values)> pushReader;

    UploadPlan uploadPlan() const;
    DownloadPlan downloadPlan() const { return download; }
    MergePlan mergePlan() const;
    // The listener of the table's pushes: its words, namespace, table,
    // columns and reader; the matching and what follows a write are the caller's.
    PushListenerConfig pushListener() const;
    // Its sync's config: its plans, run in that cycle, under that name (in
    // log lines and failure texts); the controller adds its hooks.
    EntitySync::Config syncConfig(QString name, EntitySync::Cycle cycle) const;
    // A pull-only sync of its plans (see EntitySync::pullOnly).
    EntitySync::Config pullOnly(QString name) const;

    // The table whose rows and downloaded elements are read as Records
    // through its column list: an upload sends what the list sends, a merge
    // stores what it merges, keeping and comparing the columns it flags, a
    // push writes the columns it pushes.
    template <class Record>
    static SyncTable of(const EntityColumns<Record>& (*columns)(), SyncTable t, Keys keys = Keys::Listed)
    {
        return of(columns, std::move(t), keys, [columns](const QVariantMap& m) { return Columns::read(columns(), m); });
    }
    // The same for a record that reads its rows itself (read: a row or an
    // element map as the record): the list gives what is sent, merged and pushed.
    template <class Record, class Read>
    static SyncTable of(const EntityColumns<Record>& (*columns)(), SyncTable t, Keys keys, Read read)
    {
        t.toPayload = [columns, read, keys](const sql::Row& row) {
            const Record r = read(row);
            return keys == Keys::Sorted ? OrderedJson(Columns::object(columns(), r)) : Columns::payload(columns(), r);
        };
        t.toRow = [columns, read](const QJsonObject& e) { return Columns::merged(columns(), e, read); };
        if (t.merge.keepOnUpdate.isEmpty())
            t.merge.keepOnUpdate = Columns::keptOnUpdate(columns());
        if (t.merge.compareColumns.isEmpty())
            t.merge.compareColumns = Columns::compared(columns());
        t.pushColumns = Columns::pushed(columns());
        if (t.pushRead != PushRead::Not)
            t.pushReader = [columns, read, how = t.pushRead, asPushed = t.asPushed](const QVariantMap& pushed,
                                                                                   sql::Row& v) {
                Columns::correctPushed(
                    columns(), read(how == PushRead::Pushed ? pushed : PushPlans::record(pushed, v, asPushed)), v);
            };
        return t;
    }
};

// The plans of a controller's table, asked for by the controller's name.
template <const SyncTable& (*Table)()>
struct PlansOf {
    static UploadPlan uploadPlan() { return Table().uploadPlan(); }
    static DownloadPlan downloadPlan() { return Table().downloadPlan(); }
    static MergePlan mergePlan() { return Table().mergePlan(); }
};
