#include "sales/SaleTable.h"

#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Money.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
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
    t.uploadsDeleted = kind == SaleTable::Kind::Line;
    t.namespaceWord = QString::fromLatin1(ns);
    t.event = QString::fromLatin1(event);
    t.wrapperKey = QString::fromLatin1(wrapper);
    t.replyEvent = QString::fromLatin1(reply);
    t.downloadPath = QString::fromLatin1(path);
    return t;
}

double cents(double amount)
{
    return Money::fromDouble(amount).toDouble();
}

QVariant cents(const std::optional<double>& amount)
{
    return amount ? QVariant(cents(*amount)) : QVariant();
}

QVariant element(const QJsonObject& e, const char* key)
{
    return Fields::fromJson(e.value(QString::fromLatin1(key)));
}

// The server's stamp when it reads as a time; else now, so the copy wins.
QString serverStamp(const std::optional<QString>& text)
{
    if (text && TimeUtil::parse(*text).isValid())
        return *text;
    return TimeUtil::nowUtcIso();
}

sql::Row headerRow(const QJsonObject& e, bool withMark)
{
    QVariantMap map;
    for (auto it = e.begin(); it != e.end(); ++it)
        map.insert(it.key(), Fields::fromJson(it.value()));
    const SalesModel m = SalesModel::fromMap(map);
    sql::Row r;
    r.insert(QStringLiteral("id"), m.id);
    r.insert(QStringLiteral("SNO"), Fields::bind(m.SNO));
    r.insert(QStringLiteral("branchId"), m.branchId.value_or(Session::instance().branchId()));
    r.insert(QStringLiteral("CID"), Fields::bind(m.CID));
    r.insert(QStringLiteral("CName"), Fields::bind(m.CName));
    r.insert(QStringLiteral("COldBalance"), cents(m.COldBalance));
    r.insert(QStringLiteral("TotalAmount"), cents(m.TotalAmount));
    r.insert(QStringLiteral("Discount"), cents(m.Discount));
    r.insert(QStringLiteral("NetAmount"), cents(m.NetAmount));
    r.insert(QStringLiteral("Paid"), cents(m.Paid));
    r.insert(QStringLiteral("Balance"), cents(m.Balance));
    r.insert(QStringLiteral("date"), Fields::bind(m.date));
    r.insert(QStringLiteral("is_deleted"), m.is_deleted.value_or(0));
    r.insert(QStringLiteral("updated_at"), serverStamp(m.updated_at));
    if (withMark)
        r.insert(QStringLiteral("isReturned"), m.isReturned ? 1 : 0);
    return r;
}

sql::Row lineRow(const QJsonObject& e)
{
    QVariantMap map;
    for (auto it = e.begin(); it != e.end(); ++it)
        map.insert(it.key(), Fields::fromJson(it.value()));
    const SalesDetailsModel l = SalesDetailsModel::fromMap(map);
    sql::Row r;
    r.insert(QStringLiteral("SNO"), l.SNO);
    r.insert(QStringLiteral("branchId"), l.branchId.value_or(Session::instance().branchId()));
    r.insert(QStringLiteral("ProductID"), Fields::bind(l.ProductID));
    r.insert(QStringLiteral("ProductName"), Fields::bind(l.ProductName));
    r.insert(QStringLiteral("UnitPrice"), Fields::bind(l.UnitPrice));
    r.insert(QStringLiteral("Quantity"), Fields::bind(l.Quantity));
    r.insert(QStringLiteral("Discount"), Fields::bind(l.Discount));
    r.insert(QStringLiteral("Total"), cents(l.Total));
    r.insert(QStringLiteral("Margin"), cents(l.Margin));
    r.insert(QStringLiteral("name"), Fields::bind(l.name));
    r.insert(QStringLiteral("InvoiceID"), Fields::bind(l.InvoiceID));
    r.insert(QStringLiteral("date"), Fields::bind(l.date));
    r.insert(QStringLiteral("time"), Fields::bind(l.time));
    r.insert(QStringLiteral("is_deleted"), l.is_deleted);
    r.insert(QStringLiteral("updated_at"), serverStamp(l.updated_at));
    return r;
}

} // namespace

const SaleTable& SaleTable::sales()
{
    static const SaleTable t = [] {
        SaleTable s = make("sales", "sales", Kind::Header, "sales", "syncSale", "sale", "syncResponse",
                           "/sales/by-branchId/");
        s.hasReturnedMark = true;
        return s;
    }();
    return t;
}

const SaleTable& SaleTable::salesDetails()
{
    static const SaleTable t = make("sales_details", "sales details", Kind::Line, "saleDetails", "syncSaleDetail",
                                    "saleDetail", "syncResponse", "/sales-details/by-branchId/");
    return t;
}

const SaleTable& SaleTable::salesReturn()
{
    static const SaleTable t = make("sales_return", "sales_return", Kind::Header, "saleReturns", "syncSaleReturn",
                                    "saleReturn", "syncReturnResponse", "/sale-retrun/by-branchId/");
    return t;
}

const SaleTable& SaleTable::salesReturnDetails()
{
    // The server names no path for the branch's return lines yet.
    static const SaleTable t = make("sales_return_details", "sales_return_details", Kind::Line, "saleReturnDetails",
                                    "syncSaleReturnDetail", "saleReturnDetail", "syncReturnResponse", "");
    return t;
}

UploadPlan SaleTable::uploadPlan() const
{
    UploadPlan p;
    p.name = name;
    p.namespaceWord = namespaceWord;
    p.event = event;
    p.wrapperKey = wrapperKey;
    p.replyEvent = replyEvent;
    p.table = table;
    p.replyTimeoutMs = 10000; // a late reply is ignored; the row waits for the next upload
    // Marks go by the row's own key: invoice numbers and line numbers repeat.
    p.keyColumn = QStringLiteral("server_id");
    if (!uploadsDeleted)
        p.pendingFilter = UploadPlan::where(QStringLiteral("is_deleted = 0"));
    if (kind == Kind::Line)
        p.toPayload = [](const sql::Row& row) { return SalesDetailsModel::fromMap(row).uploadPayload(); };
    else if (hasReturnedMark)
        p.toPayload = [](const sql::Row& row) { return SalesModel::fromMap(row).uploadPayload(); };
    else
        p.toPayload = [](const sql::Row& row) { return SalesReturnModel::fromMap(row).uploadPayload(); };
    return p;
}

DownloadPlan SaleTable::downloadPlan() const
{
    DownloadPlan d;
    d.name = name;
    d.path = downloadPath;
    return d;
}

MergePlan SaleTable::mergePlan() const
{
    MergePlan m;
    m.name = name;
    m.table = table;
    m.rule = MergePlan::Rule::NewerWins;
    m.onDeleted = MergePlan::Deleted::DeleteLocal;
    if (kind == Kind::Line) {
        m.keepOnUpdate = {QStringLiteral("SNO"), QStringLiteral("branchId")};
        m.toRow = [](const QJsonObject& e) { return lineRow(e); };
    } else {
        m.keepOnUpdate = {QStringLiteral("branchId")};
        m.toRow = [mark = hasReturnedMark](const QJsonObject& e) { return headerRow(e, mark); };
    }
    return m;
}

namespace {
QString selectStatement(const QString& table, const QString& where, int limit)
{
    QString statement = QStringLiteral("SELECT * FROM ") + table;
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    statement += QStringLiteral(" ORDER BY rowid");
    if (limit >= 0)
        statement += QStringLiteral(" LIMIT ") + QString::number(limit);
    return statement;
}
} // namespace

QList<sql::Row> SaleTable::select(const QString& where, const sql::Params& params, int limit) const
{
    return sql::query(selectStatement(table, where, limit), params);
}

void SaleTable::each(const QString& where, const sql::Params& params,
                     const std::function<void(const sql::RowView&)>& fn) const
{
    sql::eachRow(selectStatement(table, where, -1), params, fn);
}

namespace SaleWrites {

Result<SaleRecord> insertHeader(const SaleTable& t, SaleRecord r, std::optional<bool> isReturned)
{
    if (r.id == 0)
        r.id = UniqueIdGenerator::generate();
    if (!r.server_id || r.server_id->isEmpty())
        r.server_id = ServerIdGenerator::generate();
    if (!r.branchId || *r.branchId == 0)
        r.branchId = Session::instance().branchId();
    r.is_deleted = 0;
    r.sync_status = QStringLiteral("pending");
    r.updated_at = TimeUtil::nowUtcIso();
    QString columns = QStringLiteral("id, branchId, SNO, CID, CName, COldBalance, TotalAmount, Discount, NetAmount, "
                                     "Paid, Balance, date, server_id, updated_at");
    QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
    sql::Params values{r.id, *r.branchId, Fields::bind(r.SNO), Fields::bind(r.CID), Fields::bind(r.CName),
                       cents(r.COldBalance), cents(r.TotalAmount), cents(r.Discount), cents(r.NetAmount),
                       cents(r.Paid), cents(r.Balance), Fields::bind(r.date), *r.server_id, *r.updated_at};
    if (isReturned) {
        columns += QStringLiteral(", isReturned");
        marks += QStringLiteral(", ?");
        values << (*isReturned ? 1 : 0);
    }
    try {
        sql::exec(QStringLiteral("INSERT INTO ") + t.table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (")
                      + marks + QLatin1Char(')'),
                  values);
    } catch (const std::exception& e) {
        return Failure{QStringLiteral("Error inserting ") + t.name + QStringLiteral(": ") + sql::describe(e)};
    }
    return r;
}

Result<SaleLine> insertLine(const SaleTable& t, SaleLine l)
{
    if (l.SNO == 0)
        l.SNO = UniqueIdGenerator::generate();
    if (!l.server_id || l.server_id->isEmpty())
        l.server_id = ServerIdGenerator::generate();
    if (!l.branchId || *l.branchId == 0)
        l.branchId = Session::instance().branchId();
    l.is_deleted = 0;
    l.sync_status = QStringLiteral("pending");
    l.updated_at = TimeUtil::nowUtcIso();
    try {
        sql::exec(QStringLiteral("INSERT INTO ") + t.table
                      + QStringLiteral(" (SNO, ProductID, branchId, ProductName, UnitPrice, Quantity, Discount, Total, "
                                       "Margin, name, InvoiceID, date, time, server_id, updated_at) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {l.SNO, Fields::bind(l.ProductID), *l.branchId, Fields::bind(l.ProductName), Fields::bind(l.UnitPrice),
                   Fields::bind(l.Quantity), Fields::bind(l.Discount), cents(l.Total), cents(l.Margin),
                   Fields::bind(l.name), Fields::bind(l.InvoiceID), Fields::bind(l.date), Fields::bind(l.time),
                   *l.server_id, *l.updated_at});
    } catch (const std::exception& e) {
        return Failure{QStringLiteral("Error inserting ") + t.name + QStringLiteral(": ") + sql::describe(e)};
    }
    return l;
}

} // namespace SaleWrites
