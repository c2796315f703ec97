/*
 * Describes the four purchase tables and stores new rows in them. makeTable() takes the shared
 * invoice table description and adds two converters that pass through the record M: toPayload
 * turns a stored row into the upload's map, toRow turns a downloaded element into a row to merge.
 * Each accessor builds its table once, on the first call, and returns the same object from then
 * on. The insert overloads choose the column list by the record's type, so the table passed in has
 * to be the one for that record.
 */
#include "purchases/PurchaseTable.h"

#include "purchases/PurchaseColumns.h"

namespace {

PurchaseTable make(const char* table, const char* name, PurchaseTable::Kind kind, const char* ns, const char* event,
                   const char* wrapper, const char* path)
{
    PurchaseTable t;
    // described() gives an InvoiceTable, so it is assigned to the base part of t; makeTable() sets
    // the converters afterwards.
    static_cast<InvoiceTable&>(t) = InvoiceTable::described(
        QString::fromLatin1(table), QString::fromLatin1(name), kind, true,
        {.namespaceWord = QString::fromLatin1(ns), .event = QString::fromLatin1(event),
         .wrapperKey = QString::fromLatin1(wrapper)},
        QString::fromLatin1(path));
    return t;
}

// A table whose rows are the record M, written as its column list stores them.
template <class M>
PurchaseTable makeTable(const char* table, const char* name, PurchaseTable::Kind kind, const char* ns,
                        const char* event, const char* wrapper, const char* path,
                        const EntityColumns<M>& (*columns)())
{
    PurchaseTable t = make(table, name, kind, ns, event, wrapper, path);
    t.toPayload = [](const sql::Row& row) { return M::fromMap(row).toMap(); };
    // Going through M means that just the fields M reads can reach the row; the deleted flag and
    // the update time are handed over beside it. The lambda captures the function pointer, so the
    // column list is fetched when an element arrives, not while the table is being built.
    t.toRow = [columns](const QJsonObject& element) {
        const M m = M::fromMap(Columns::elementMap(element));
        return PurchaseTable::downloaded(Columns::row(columns(), m), m.isDeleted, m.updatedAt);
    };
    return t;
}

} // namespace

const PurchaseTable& PurchaseTable::purchases()
{
    static const PurchaseTable t = makeTable<PurchaseModel>("purchases", "purchases", Kind::Header, "purchases",
                                                            "syncPurchase", "purchase", "/purchases/by-branchId/",
                                                            &PurchaseColumns::purchases);
    return t;
}

const PurchaseTable& PurchaseTable::purchaseDetails()
{
    static const PurchaseTable t = makeTable<PurchaseDetailsModel>(
        "purchase_details", "purchase details", Kind::Line, "purchaseDetails", "syncPurchaseDetails",
        "purchaseDetail", "/purchase-details/by-branchId/", &PurchaseColumns::lines);
    return t;
}

const PurchaseTable& PurchaseTable::purchaseReturn()
{
    // The server files return headers under the return lines' namespace,
    // with the purchase headers' event and key.
    static const PurchaseTable t = makeTable<PurchaseReturnModel>(
        "purchase_return", "purchase_return", Kind::Header, "purchaseRetrunDetails", "syncPurchase", "purchase",
        "/purchases-retrun/by-branchId/", &PurchaseColumns::returns);
    return t;
}

const PurchaseTable& PurchaseTable::purchaseReturnDetails()
{
    // The namespace word is the same as in purchaseReturn(); the event and the wrapper key tell
    // the two apart.
    static const PurchaseTable t = makeTable<PurchaseDetailsModel>(
        "purchase_return_details", "purchase return details", Kind::Line, "purchaseRetrunDetails",
        "syncPurchaseReturnDetails", "purchaseReturnDetail", "/purchase-return-details/by-branchId/",
        &PurchaseColumns::lines);
    return t;
}

namespace PurchaseWrites {
namespace {

// A header's local id is written by its insert only (a merged download leaves it).
template <class M>
Result<sql::Row> storeHeader(const PurchaseTable& t, const EntityColumns<M>& columns, const M& h)
{
    // The id is added by hand because toRow builds its rows from the same column list, and those
    // must not carry it.
    sql::Row values = Columns::row(columns, h);
    values.insert(QStringLiteral("id"), h.id);
    return t.insert(values, h.serverId);
}

} // namespace

Result<sql::Row> insertHeader(const PurchaseTable& t, const PurchaseModel& h)
{
    return storeHeader(t, PurchaseColumns::purchases(), h);
}

Result<sql::Row> insertHeader(const PurchaseTable& t, const PurchaseReturnModel& h)
{
    return storeHeader(t, PurchaseColumns::returns(), h);
}

Result<sql::Row> insertLine(const PurchaseTable& t, const PurchaseDetailsModel& l)
{
    return t.insert(Columns::row(PurchaseColumns::lines(), l), l.serverId);
}

Result<sql::Row> insertLine(const PurchaseTable& t, const PurchaseReturnDetailsModel& l)
{
    return t.insert(Columns::row(PurchaseColumns::returnLines(), l), l.serverId);
}

} // namespace PurchaseWrites
