#include "sales/SaleTable.h"

#include "core/Fields.h"
#include "sales/SalesDetailsModel.h"
#include "sales/SalesModel.h"
#include "sales/SalesReturnModel.h"

namespace {

SaleTable make(const char* table, const char* name, SaleTable::Kind kind, const char* ns, const char* event,
               const char* wrapper, const char* reply, const char* path)
{
    SaleTable t;
    t.table = QString::fromLatin1(table);
    t.name = QString::fromLatin1(name);
    t.kind = kind;
    t.partyLetter = QStringLiteral("C");
    t.roundsAmounts = true;
    t.stampsWrites = true;
    t.uploadsDeleted = kind == SaleTable::Kind::Line;
    t.namespaceWord = QString::fromLatin1(ns);
    t.event = QString::fromLatin1(event);
    t.wrapperKey = QString::fromLatin1(wrapper);
    t.replyEvent = QString::fromLatin1(reply);
    t.downloadPath = QString::fromLatin1(path);
    return t;
}

InvoiceTable::Header header(const SaleRecord& r)
{
    return {r.SNO, r.CID, r.CName, r.COldBalance, r.TotalAmount,
            r.Discount, r.NetAmount, r.Paid, r.Balance, r.date, r.branchId};
}

SaleTable makeHeader(const char* table, const char* name, const char* ns, const char* event, const char* wrapper,
                     const char* reply, const char* path, bool withMark)
{
    SaleTable t = make(table, name, SaleTable::Kind::Header, ns, event, wrapper, reply, path);
    t.toRow = [t, withMark](const QVariantMap& e) {
        const SalesModel m = SalesModel::fromMap(e);
        sql::Row r = SaleTable::downloaded(t.headerColumns(header(m)), m.is_deleted.value_or(0), m.updated_at);
        r.insert(QStringLiteral("id"), m.id);
        if (withMark)
            r.insert(QStringLiteral("isReturned"), m.isReturned ? 1 : 0);
        return r;
    };
    return t;
}

SaleTable makeLines(const char* table, const char* name, const char* ns, const char* event, const char* wrapper,
                    const char* reply, const char* path)
{
    SaleTable t = make(table, name, SaleTable::Kind::Line, ns, event, wrapper, reply, path);
    t.toPayload = [](const sql::Row& row) { return SalesDetailsModel::fromMap(row).uploadPayload(); };
    t.toRow = [t](const QVariantMap& e) {
        const SalesDetailsModel l = SalesDetailsModel::fromMap(e);
        return SaleTable::downloaded(t.lineColumns(l), l.is_deleted, l.updated_at);
    };
    return t;
}

} // namespace

const SaleTable& SaleTable::sales()
{
    static const SaleTable t = [] {
        SaleTable s = makeHeader("sales", "sales", "sales", "syncSale", "sale", "syncResponse", "/sales/by-branchId/",
                                 true);
        s.toPayload = [](const sql::Row& row) { return SalesModel::fromMap(row).uploadPayload(); };
        return s;
    }();
    return t;
}

const SaleTable& SaleTable::salesDetails()
{
    static const SaleTable t = makeLines("sales_details", "sales details", "saleDetails", "syncSaleDetail",
                                         "saleDetail", "syncResponse", "/sales-details/by-branchId/");
    return t;
}

const SaleTable& SaleTable::salesReturn()
{
    static const SaleTable t = [] {
        SaleTable s = makeHeader("sales_return", "sales_return", "saleReturns", "syncSaleReturn", "saleReturn",
                                 "syncReturnResponse", "/sale-retrun/by-branchId/", false);
        s.toPayload = [](const sql::Row& row) { return SalesReturnModel::fromMap(row).uploadPayload(); };
        return s;
    }();
    return t;
}

const SaleTable& SaleTable::salesReturnDetails()
{
    // The server names no path for the branch's return lines yet.
    static const SaleTable t = makeLines("sales_return_details", "sales_return_details", "saleReturnDetails",
                                         "syncSaleReturnDetail", "saleReturnDetail", "syncReturnResponse", "");
    return t;
}

namespace SaleWrites {

Result<SaleRecord> insertHeader(const SaleTable& t, SaleRecord r, std::optional<bool> isReturned)
{
    sql::Row values = t.headerColumns(header(r));
    values.insert(QStringLiteral("id"), r.id);
    if (isReturned)
        values.insert(QStringLiteral("isReturned"), *isReturned ? 1 : 0);
    const Result<sql::Row> stored = t.insert(values, r.server_id);
    if (!stored)
        return Failure{stored.error()};
    r.id = stored->value(QStringLiteral("id")).toLongLong();
    r.server_id = stored->value(QStringLiteral("server_id")).toString();
    r.branchId = stored->value(QStringLiteral("branchId")).toLongLong();
    r.is_deleted = 0;
    r.sync_status = QStringLiteral("pending");
    r.updated_at = stored->value(QStringLiteral("updated_at")).toString();
    return r;
}

Result<SaleLine> insertLine(const SaleTable& t, SaleLine l)
{
    const Result<sql::Row> stored = t.insert(t.lineColumns(l), l.server_id);
    if (!stored)
        return Failure{stored.error()};
    l.SNO = stored->value(QStringLiteral("SNO")).toLongLong();
    l.server_id = stored->value(QStringLiteral("server_id")).toString();
    l.branchId = stored->value(QStringLiteral("branchId")).toLongLong();
    l.is_deleted = 0;
    l.sync_status = QStringLiteral("pending");
    l.updated_at = stored->value(QStringLiteral("updated_at")).toString();
    return l;
}

} // namespace SaleWrites
