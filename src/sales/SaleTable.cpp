/*
 * Describes the four sales tables and stores new records in them. Each description joins the
 * table's names and sync events with two conversions: stored row to upload payload, and downloaded
 * element to stored row. Both go through the table's record type, and the column list decides what
 * is written. The SaleWrites functions use the same lists, so booked and downloaded rows are
 * stored alike.
 */
#include "sales/SaleTable.h"

#include "sales/SaleColumns.h"

namespace {

SaleTable make(const char* table, const char* name, SaleTable::Kind kind, const char* ns, const char* event,
               const char* wrapper, const char* reply, const char* path)
{
    SaleTable t;
    // Replaces the whole InvoiceTable part of t, so a field belonging to that part has to be set
    // after this statement, not before.
    static_cast<InvoiceTable&>(t) = InvoiceTable::described(
        QString::fromLatin1(table), QString::fromLatin1(name), kind, kind == SaleTable::Kind::Line,
        {.namespaceWord = QString::fromLatin1(ns), .event = QString::fromLatin1(event),
         .wrapperKey = QString::fromLatin1(wrapper), .replyEvent = QString::fromLatin1(reply)},
        QString::fromLatin1(path));
    t.stampsWrites = true;
    return t;
}

// A table whose rows are the record M, written as its column list stores
// them (the sales' list also writes the returned mark) and uploaded by it.
template <class M>
SaleTable makeTable(const char* table, const char* name, SaleTable::Kind kind, const char* ns, const char* event,
                    const char* wrapper, const char* reply, const char* path, const EntityColumns<M>& (*columns)())
{
    SaleTable t = make(table, name, kind, ns, event, wrapper, reply, path);
    // The row passes through the record type, so the defaults of its reader also apply to what is
    // uploaded.
    t.toPayload = [](const sql::Row& row) { return M::fromMap(row).uploadPayload(); };
    // Captures the function pointer by value, so it stays valid after makeTable returns, and the
    // column list is only asked for when an element arrives.
    t.toRow = [columns](const QJsonObject& element) {
        const M m = M::fromMap(Columns::elementMap(element));
        // Headers hold is_deleted as an optional and lines as a plain number. Wrapping it in an
        // optional accepts both, and a missing mark counts as 0, a live row.
        return SaleTable::downloaded(Columns::row(columns(), m), std::optional<qint64>(m.is_deleted).value_or(0),
                                     m.updated_at);
    };
    return t;
}

// The record as stored: the insert's own row read back through the list.
template <class M>
Result<M> store(const SaleTable& t, const EntityColumns<M>& columns, const M& m)
{
    // The caller gets the row as insert returned it, not the record it passed in, so values filled
    // in while storing are in the result.
    const Result<sql::Row> stored = t.insert(Columns::row(columns, m), m.server_id);
    if (!stored)
        return Failure{stored.error()};
    return M::fromMap(*stored);
}

} // namespace

const SaleTable& SaleTable::sales()
{
    // Built once, at the first call, and kept until the program ends, so the returned reference
    // stays valid. SaleController takes its own copy, so a download path set there doesn't change
    // this description.
    static const SaleTable t = makeTable<SalesModel>("sales", "sales", Kind::Header, "sales", "syncSale", "sale",
                                                     "syncResponse", "/sales/by-branchId/", &SaleColumns::sales);
    return t;
}

const SaleTable& SaleTable::salesDetails()
{
    // Shares the reply event "syncResponse" with the sales table, so the event name alone doesn't
    // tell which of the two a reply belongs to.
    static const SaleTable t = makeTable<SalesDetailsModel>("sales_details", "sales details", Kind::Line, "saleDetails",
                                                            "syncSaleDetail", "saleDetail", "syncResponse",
                                                            "/sales-details/by-branchId/", &SaleColumns::lines);
    return t;
}

const SaleTable& SaleTable::salesReturn()
{
    static const SaleTable t = makeTable<SalesReturnModel>("sales_return", "sales_return", Kind::Header,
                                                           "saleReturns", "syncSaleReturn", "saleReturn",
                                                           "syncReturnResponse", "/sale-retrun/by-branchId/",
                                                           &SaleColumns::returns);
    return t;
}

const SaleTable& SaleTable::salesReturnDetails()
{
    // The server names no path for the branch's return lines yet.
    static const SaleTable t = makeTable<SalesReturnDetailsModel>(
        "sales_return_details", "sales_return_details", Kind::Line, "saleReturnDetails", "syncSaleReturnDetail",
        "saleReturnDetail", "syncReturnResponse", "", &SaleColumns::returnLines);
    return t;
}

namespace SaleWrites {

Result<SalesModel> insertHeader(const SaleTable& t, const SalesModel& r)
{
    // The overload picks the column list by the record's type and not by t, so t must be the table
    // that holds this type.
    return store(t, SaleColumns::sales(), r);
}

Result<SalesReturnModel> insertHeader(const SaleTable& t, const SalesReturnModel& r)
{
    return store(t, SaleColumns::returns(), r);
}

Result<SalesDetailsModel> insertLine(const SaleTable& t, const SalesDetailsModel& l)
{
    return store(t, SaleColumns::lines(), l);
}

Result<SalesReturnDetailsModel> insertLine(const SaleTable& t, const SalesReturnDetailsModel& l)
{
    return store(t, SaleColumns::returnLines(), l);
}

} // namespace SaleWrites
