#include "purchases/PurchaseTable.h"

#include "core/Fields.h"
#include "purchases/PurchaseDetailsModel.h"
#include "purchases/PurchaseModel.h"

namespace {

PurchaseTable make(const char* table, const char* name, PurchaseTable::Kind kind, const char* dateColumn,
                   const char* ns, const char* event, const char* wrapper, const char* path)
{
    PurchaseTable t;
    t.table = QString::fromLatin1(table);
    t.name = QString::fromLatin1(name);
    t.kind = kind;
    t.partyLetter = QStringLiteral("S");
    t.dateColumn = QString::fromLatin1(dateColumn);
    t.namespaceWord = QString::fromLatin1(ns);
    t.event = QString::fromLatin1(event);
    t.wrapperKey = QString::fromLatin1(wrapper);
    t.downloadPath = QString::fromLatin1(path);
    return t;
}

InvoiceTable::Header header(const PurchaseHeader& h)
{
    return {h.SNO, h.SID, h.SName, h.SOldBalance, h.TotalAmount,
            h.Discount, h.NetAmount, h.Paid, h.Balance, h.Date, h.branchId};
}

template <class Header>
PurchaseTable makeHeader(const char* table, const char* name, const char* dateColumn, const char* ns, const char* event,
                         const char* wrapper, const char* path)
{
    PurchaseTable t = make(table, name, PurchaseTable::Kind::Header, dateColumn, ns, event, wrapper, path);
    t.toPayload = [](const sql::Row& row) { return Header::fromMap(row).toMap(); };
    t.toRow = [t](const QVariantMap& e) {
        const Header m = Header::fromMap(e);
        return PurchaseTable::downloaded(t.headerColumns(header(m)), m.isDeleted, m.updatedAt);
    };
    return t;
}

PurchaseTable makeLines(const char* table, const char* name, const char* ns, const char* event, const char* wrapper,
                        const char* path)
{
    PurchaseTable t = make(table, name, PurchaseTable::Kind::Line, "", ns, event, wrapper, path);
    t.toPayload = [](const sql::Row& row) { return PurchaseDetailsModel::fromMap(row).toMap(); };
    t.toRow = [t](const QVariantMap& e) {
        const PurchaseDetailsModel l = PurchaseDetailsModel::fromMap(e);
        return PurchaseTable::downloaded(t.lineColumns(l), l.isDeleted, l.updatedAt);
    };
    return t;
}

} // namespace

const PurchaseTable& PurchaseTable::purchases()
{
    static const PurchaseTable t = makeHeader<PurchaseModel>("purchases", "purchases", "Date", "purchases",
                                                             "syncPurchase", "purchase", "/purchases/by-branchId/");
    return t;
}

const PurchaseTable& PurchaseTable::purchaseDetails()
{
    static const PurchaseTable t = makeLines("purchase_details", "purchase details", "purchaseDetails",
                                             "syncPurchaseDetails", "purchaseDetail", "/purchase-details/by-branchId/");
    return t;
}

const PurchaseTable& PurchaseTable::purchaseReturn()
{
    // The server files return headers under the return lines' namespace,
    // with the purchase headers' event and key.
    static const PurchaseTable t = makeHeader<PurchaseReturnModel>("purchase_return", "purchase_return", "date",
                                                                   "purchaseRetrunDetails", "syncPurchase", "purchase",
                                                                   "/purchases-retrun/by-branchId/");
    return t;
}

const PurchaseTable& PurchaseTable::purchaseReturnDetails()
{
    static const PurchaseTable t = makeLines("purchase_return_details", "purchase return details",
                                             "purchaseRetrunDetails", "syncPurchaseReturnDetails",
                                             "purchaseReturnDetail", "/purchase-return-details/by-branchId/");
    return t;
}

namespace PurchaseWrites {

Result<sql::Row> insertHeader(const PurchaseTable& t, const PurchaseHeader& h)
{
    sql::Row values = t.headerColumns(header(h));
    values.insert(QStringLiteral("id"), h.id);
    return t.insert(values, h.serverId);
}

Result<sql::Row> insertLine(const PurchaseTable& t, const PurchaseLine& l)
{
    return t.insert(t.lineColumns(l), l.serverId);
}

} // namespace PurchaseWrites
