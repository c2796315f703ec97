#include "products/ProductSyncPlans.h"

#include "core/Fields.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "products/ProductWrites.h"

namespace {

// The columns ProductWrites writes (and the pull sets), in its order.
const char* const kWritten[] = {"item_code", "item_name", "category", "manufacture", "brand", "p_price", "s_price",
                                "margin", "quantity", "low_quantity_threshold", "unit", "date", "branchId",
                                "server_id"};

} // namespace

namespace ProductSyncPlans {

UploadPlan uploadPlan()
{
    UploadPlan s;
    s.name = QStringLiteral("product");
    s.namespaceWord = QStringLiteral("products");
    s.event = QStringLiteral("syncProduct");
    s.wrapperKey = QStringLiteral("product");
    s.shape = UploadPlan::Shape::OneRowPerEmit;
    s.replyEvent = QStringLiteral("syncResponse");
    s.acceptStatusOk = true;
    s.table = QStringLiteral("products");
    s.keyColumn = QStringLiteral("id");
    s.updatedAtColumn = QStringLiteral("updated_at");
    s.toPayload = [](const sql::Row& row) { return uploadPayload(ProductsModel::fromMap(row)); };
    return s;
}

QJsonObject uploadPayload(const ProductsModel& p)
{
    using namespace Fields;
    const auto text = [](const std::optional<QString>& s) { return s ? QJsonValue(*s) : QJsonValue(); };
    QJsonObject o;
    o.insert(QStringLiteral("id"), intText(p.id));
    o.insert(QStringLiteral("item_code"), intText(p.item_code));
    o.insert(QStringLiteral("item_name"), text(p.item_name));
    o.insert(QStringLiteral("category"), text(p.category));
    o.insert(QStringLiteral("manufacture"), text(p.manufacture));
    o.insert(QStringLiteral("brand"), text(p.brand));
    o.insert(QStringLiteral("unit"), text(p.unit));
    o.insert(QStringLiteral("p_price"), moneyText(p.p_price));
    o.insert(QStringLiteral("s_price"), moneyText(p.s_price));
    o.insert(QStringLiteral("margin"), moneyText(p.margin));
    o.insert(QStringLiteral("quantity"), quantityText(p.quantity));
    o.insert(QStringLiteral("low_quantity_threshold"), quantityText(p.low_quantity_threshold));
    o.insert(QStringLiteral("date"), text(p.date));
    o.insert(QStringLiteral("branchId"), intText(p.branchId));
    o.insert(QStringLiteral("server_id"), text(p.server_id));
    o.insert(QStringLiteral("is_deleted"), p.is_deleted);
    o.insert(QStringLiteral("updated_at"), TimeUtil::nowUtcIso());
    return o;
}

DownloadPlan downloadPlan()
{
    DownloadPlan d;
    d.name = QStringLiteral("products");
    d.path = QStringLiteral("/products/by-branchId/");
    d.requireSuccess = false; // the pull reads "data" whatever "success" says
    d.data = DownloadPlan::Data::List;
    return d;
}

MergePlan mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("product");
    m.table = QStringLiteral("products");
    m.rule = MergePlan::Rule::ServerReplacesSynced;
    // The server's is_deleted is not applied: the row is written without it.
    m.onDeleted = MergePlan::Deleted::StoreFlag;
    m.onFailure = MergePlan::OnFailure::Stop;
    m.updatedAtColumn.clear(); // updated_at keeps the local value (new rows: the column default)
    m.keepOnUpdate = {QStringLiteral("id")};
    m.toRow = [](const QJsonObject& element) {
        const ProductsModel p = ProductsModel::fromJson(element);
        const QVariantList values = ProductWrites::writtenValues(p);
        sql::Row r{{QStringLiteral("id"), Fields::bind(p.id)}};
        for (int i = 0; i < values.size() - 1; ++i) // the merge keys rows by server_id itself
            r.insert(QString::fromLatin1(kWritten[i]), values.at(i));
        return r;
    };
    return m;
}

EntitySync::Config config()
{
    EntitySync::Config c;
    c.name = QStringLiteral("products");
    c.cycle = EntitySync::Cycle::UploadThenPull;
    c.upload = uploadPlan();
    c.download = downloadPlan();
    c.merge = mergePlan();
    c.refused = [](const DownloadResult& r) -> QString {
        return r.sent && r.status != 200 && r.status != 0 ? QStringLiteral("Failed to pull products: ") + r.why
                                                         : QStringLiteral("Error pulling products: ") + r.why;
    };
    c.notStored = QStringLiteral("Error pulling products: a product could not be stored");
    return c;
}

} // namespace ProductSyncPlans
