#include "purchases/PurchaseTable.h"

#include "core/Fields.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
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
    t.dateColumn = QString::fromLatin1(dateColumn);
    t.namespaceWord = QString::fromLatin1(ns);
    t.event = QString::fromLatin1(event);
    t.wrapperKey = QString::fromLatin1(wrapper);
    t.downloadPath = QString::fromLatin1(path);
    return t;
}

QVariantMap mapOf(const QJsonObject& e)
{
    QVariantMap map;
    for (auto it = e.begin(); it != e.end(); ++it)
        map.insert(it.key(), Fields::fromJson(it.value()));
    return map;
}

// The server's stamp when it reads as a time; else now, so the copy wins.
QString serverStamp(const std::optional<QString>& text)
{
    if (text && TimeUtil::parse(*text).isValid())
        return *text;
    return TimeUtil::nowUtcIso();
}

qint64 branchOr(const std::optional<qint64>& branch)
{
    return branch.value_or(Session::instance().branchId());
}

template <class Header>
sql::Row headerRow(const QJsonObject& e, const QString& dateColumn)
{
    const Header m = Header::fromMap(mapOf(e));
    sql::Row r;
    r.insert(QStringLiteral("SNO"), Fields::bind(m.SNO));
    r.insert(QStringLiteral("SID"), Fields::bind(m.SID));
    r.insert(QStringLiteral("branchId"), branchOr(m.branchId));
    r.insert(QStringLiteral("SName"), Fields::bind(m.SName));
    r.insert(QStringLiteral("SOldBalance"), Fields::bind(m.SOldBalance));
    r.insert(QStringLiteral("TotalAmount"), Fields::bind(m.TotalAmount));
    r.insert(QStringLiteral("Discount"), Fields::bind(m.Discount));
    r.insert(QStringLiteral("NetAmount"), Fields::bind(m.NetAmount));
    r.insert(QStringLiteral("Paid"), Fields::bind(m.Paid));
    r.insert(QStringLiteral("Balance"), Fields::bind(m.Balance));
    r.insert(dateColumn, Fields::bind(m.Date));
    r.insert(QStringLiteral("is_deleted"), m.isDeleted);
    r.insert(QStringLiteral("updated_at"), serverStamp(m.updatedAt));
    return r;
}

template <class Line>
sql::Row lineRow(const QJsonObject& e)
{
    const Line l = Line::fromMap(mapOf(e));
    sql::Row r;
    r.insert(QStringLiteral("SNO"), l.SNO);
    r.insert(QStringLiteral("branchId"), branchOr(l.branchId));
    r.insert(QStringLiteral("ProductID"), Fields::bind(l.ProductID));
    r.insert(QStringLiteral("ProductName"), Fields::bind(l.ProductName));
    r.insert(QStringLiteral("UnitPrice"), Fields::bind(l.UnitPrice));
    r.insert(QStringLiteral("Quantity"), Fields::bind(l.Quantity));
    r.insert(QStringLiteral("Discount"), Fields::bind(l.Discount));
    r.insert(QStringLiteral("Total"), Fields::bind(l.Total));
    r.insert(QStringLiteral("Margin"), Fields::bind(l.Margin));
    r.insert(QStringLiteral("name"), Fields::bind(l.name));
    r.insert(QStringLiteral("InvoiceID"), Fields::bind(l.InvoiceID));
    r.insert(QStringLiteral("date"), Fields::bind(l.date));
    r.insert(QStringLiteral("time"), Fields::bind(l.time));
    r.insert(QStringLiteral("is_deleted"), l.isDeleted);
    r.insert(QStringLiteral("updated_at"), serverStamp(l.updatedAt));
    return r;
}

} // namespace

const PurchaseTable& PurchaseTable::purchases()
{
    static const PurchaseTable t = make("purchases", "purchases", Kind::Header, "Date", "purchases", "syncPurchase",
                                        "purchase", "/purchases/by-branchId/");
    return t;
}

const PurchaseTable& PurchaseTable::purchaseDetails()
{
    static const PurchaseTable t = make("purchase_details", "purchase details", Kind::Line, "", "purchaseDetails",
                                        "syncPurchaseDetails", "purchaseDetail", "/purchase-details/by-branchId/");
    return t;
}

const PurchaseTable& PurchaseTable::purchaseReturn()
{
    // The server files return headers under the return lines' namespace,
    // with the purchase headers' event and key.
    static const PurchaseTable t = make("purchase_return", "purchase_return", Kind::Header, "date",
                                        "purchaseRetrunDetails", "syncPurchase", "purchase",
                                        "/purchases-retrun/by-branchId/");
    return t;
}

const PurchaseTable& PurchaseTable::purchaseReturnDetails()
{
    static const PurchaseTable t = make("purchase_return_details", "purchase return details", Kind::Line, "",
                                        "purchaseRetrunDetails", "syncPurchaseReturnDetails", "purchaseReturnDetail",
                                        "/purchase-return-details/by-branchId/");
    return t;
}

UploadPlan PurchaseTable::uploadPlan() const
{
    UploadPlan p;
    p.name = name;
    p.namespaceWord = namespaceWord;
    p.event = event;
    p.wrapperKey = wrapperKey;
    p.replyEvent = QStringLiteral("syncResponse");
    p.table = table;
    p.replyTimeoutMs = 10000; // a late reply is ignored; the row waits for the next upload
    // Invoice and line numbers repeat; a row's server id is its own.
    p.keyColumn = QStringLiteral("server_id");
    if (table == QLatin1String("purchases"))
        p.toPayload = [](const sql::Row& row) { return PurchaseModel::fromMap(row).toMap(); };
    else if (kind == Kind::Header)
        p.toPayload = [](const sql::Row& row) { return PurchaseReturnModel::fromMap(row).toMap(); };
    else
        p.toPayload = [](const sql::Row& row) { return PurchaseDetailsModel::fromMap(row).toMap(); };
    return p;
}

DownloadPlan PurchaseTable::downloadPlan() const
{
    DownloadPlan d;
    d.name = name;
    d.path = downloadPath;
    return d;
}

MergePlan PurchaseTable::mergePlan() const
{
    MergePlan m;
    m.name = name;
    m.table = table;
    m.rule = MergePlan::Rule::NewerWins;
    m.onDeleted = MergePlan::Deleted::DeleteLocal;
    m.onFailure = MergePlan::OnFailure::SkipElement;
    if (kind == Kind::Line) {
        m.keepOnUpdate = {QStringLiteral("SNO"), QStringLiteral("branchId")};
        m.toRow = [](const QJsonObject& e) { return lineRow<PurchaseDetailsModel>(e); };
    } else {
        m.keepOnUpdate = {QStringLiteral("branchId")};
        if (table == QLatin1String("purchases"))
            m.toRow = [](const QJsonObject& e) { return headerRow<PurchaseModel>(e, QStringLiteral("Date")); };
        else
            m.toRow = [](const QJsonObject& e) { return headerRow<PurchaseReturnModel>(e, QStringLiteral("date")); };
    }
    return m;
}

QList<sql::Row> PurchaseTable::select(const QString& where, const sql::Params& params) const
{
    QString statement = QStringLiteral("SELECT * FROM ") + table;
    if (!where.isEmpty())
        statement += QStringLiteral(" WHERE ") + where;
    return sql::query(statement + QStringLiteral(" ORDER BY rowid"), params);
}

void PurchaseTable::each(const std::function<void(const sql::Row&)>& fn) const
{
    sql::each(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"), {}, fn);
}
