#pragma once
#include "products/ProductsModel.h"
#include "sync/EntitySync.h"

#include <QJsonObject>

// The products' sync: per-row upload over "products", pull over REST, and
// the merge of the pulled rows.
namespace ProductSyncPlans {

UploadPlan uploadPlan();
DownloadPlan downloadPlan();
MergePlan mergePlan();
QJsonObject uploadPayload(const ProductsModel& product);
// The plans with their failure texts; the controller adds how its list takes the rows.
EntitySync::Config config();

} // namespace ProductSyncPlans
