/*
 * Describes the products' sync as data for EntitySync: which rows go up and in what form, where
 * the pull reads from, and how pulled rows enter the products table. config() joins the three
 * plans and adds the failure texts. Upload and merge both convert through
 * ProductColumns::products(), so a change to that column list affects both directions.
 */
#include "products/ProductSyncPlans.h"

#include "core/Sql.h"
#include "products/ProductColumns.h"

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
    // The stored row becomes a model first, so the payload is made from the model's fields and not
    // from the raw columns.
    s.toPayload = [](const sql::Row& row) { return uploadPayload(ProductsModel::fromMap(row)); };
    return s;
}

QJsonObject uploadPayload(const ProductsModel& p)
{
    return Columns::object(ProductColumns::products(), p);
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
    // A pulled row that updates a local one leaves that row's id as it is.
    m.keepOnUpdate = {QStringLiteral("id")};
    m.toRow = [](const QJsonObject& element) {
        return Columns::merged(ProductColumns::products(), element, &ProductsModel::fromMap);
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
        // The first text is for a request that was sent and answered with a status other than 200,
        // such as 404; an unsent request, status 0 or status 200 gets the second.
        return r.sent && r.status != 200 && r.status != 0 ? QStringLiteral("Failed to pull products: ") + r.why
                                                         : QStringLiteral("Error pulling products: ") + r.why;
    };
    c.notStored = QStringLiteral("Error pulling products: a product could not be stored");
    return c;
}

} // namespace ProductSyncPlans
