#include "products/ProductColumns.h"

#include "core/Fields.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "products/ProductsController.h"
#include "sync/MemberColumn.h"
#include "sync/PushPlans.h"

using namespace Qt::StringLiterals;
using namespace PushPlans;
using K = PushValues::Kind;
using D = const Downloaded&;
using E = const QVariantMap&;

namespace ProductColumns {
namespace {

using V = const QVariant&;
using Columns::member;
using Columns::Stored;
using Columns::Merged;
using Columns::Pushed;

// A whole number read strictly from the value's text.
std::optional<qint64> wholeText(V v)
{
    return Fields::strictInt(Fields::toText(v).value_or(QString()));
}

const auto asIs = [](const auto& v) { return v; };
const auto number = [](qint64 v) { return QString::number(v); };

} // namespace

// A product's columns, read strictly (a text column holding another kind
// throws Fields::BadField) in this order, also by position (ProductsModel's
// statements select them so). The written ones are what the product form,
// the import and a pulled row store; the upload is sorted by key.
const EntityColumns<ProductsModel>& products()
{
    using M = ProductsModel;
    const auto integer = [](V v) { return Fields::strictInt(v); };
    const auto intText = [](const std::optional<qint64>& v) { return Fields::intText(v); };
    const auto textOrNull = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    const auto text = [textOrNull](EntityColumn<M> c, std::optional<QString> M::*field, Columns::Holds holds) {
        return member(c, field, [name = c.column.toLatin1()](V v) { return Fields::strictText(v, name.constData()); },
                      textOrNull, holds);
    };
    // Stored in whole cents, sent with two decimals.
    const auto price = [](const QString& name, std::optional<double> M::*field) {
        return member<M>({.column = name, .push = K::Real}, field, [](V v) { return Fields::strictAmount(v); },
                         [](const std::optional<double>& v) { return Fields::moneyText(v); }, Stored | Merged,
                         [](const std::optional<double>& v) { return Fields::bindAmount(v); });
    };
    static const EntityColumns<M> columns = {
        // The writes bind the id themselves.
        member<M>({.column = u"id"_s, .pushed = false}, &M::id, integer, intText, Merged),
        member<M>({.column = u"item_code"_s, .push = K::Integer}, &M::item_code, integer, intText, Stored | Merged),
        text({.column = u"item_name"_s}, &M::item_name, Stored | Merged),
        text({.column = u"category"_s, .repeats = true}, &M::category, Stored | Merged),
        text({.column = u"manufacture"_s, .repeats = true}, &M::manufacture, Stored | Merged),
        text({.column = u"brand"_s, .repeats = true}, &M::brand, Stored | Merged),
        price(u"p_price"_s, &M::p_price),
        price(u"s_price"_s, &M::s_price),
        price(u"margin"_s, &M::margin),
        member<M>({.column = u"quantity"_s, .push = K::Real}, &M::quantity, [](V v) { return Fields::strictReal(v); },
                  [](const std::optional<double>& v) { return Fields::quantityText(v); }, Stored | Merged),
        member<M>({.column = u"low_quantity_threshold"_s, .pushed = false}, &M::low_quantity_threshold,
                  [](V v) { return Fields::strictReal(v).value_or(5.0); },
                  [](double v) { return Fields::quantityText(v); }, Stored | Merged),
        text({.column = u"unit"_s, .pushed = false, .repeats = true}, &M::unit, Stored | Merged),
        text({.column = u"date"_s, .repeats = true}, &M::date, Stored | Merged),
        member<M>({.column = u"branchId"_s, .pushed = false}, &M::branchId, integer, intText, Stored | Merged),
        // The merge keys rows by their server id itself.
        text({.column = u"server_id"_s, .pushed = false}, &M::server_id, Stored),
        // A pulled row is written without the server's mark.
        member<M>({.column = u"is_deleted"_s, .push = K::Integer}, &M::is_deleted,
                  [](V v) { return int(Fields::strictInt(v).value_or(0)); }, asIs, Columns::None),
        member<M>({.column = u"sync_status"_s, .pushed = false, .repeats = true}, &M::sync_status,
                  [](V v) { return Fields::strictText(v, "sync_status").value_or(u"pending"_s); }, nullptr,
                  Columns::None),
        // Sent as the time of sending; a pulled row keeps its local time.
        {.column = u"updated_at"_s, .sent = [](const M&) -> QJsonValue { return TimeUtil::nowUtcIso(); }},
    };
    return columns;
}

// Every value read through its text.
const EntityColumns<UnitModel>& units()
{
    using M = UnitModel;
    const auto textOr = [](const QString& fallback) {
        return [fallback](V v) { return Fields::toText(v).value_or(fallback); };
    };
    static const EntityColumns<M> columns = {
        member<M>({.column = u"id"_s, .pushed = false, .keptOnUpdate = true}, &M::id,
                  [](V v) { return wholeText(v).value_or(0); }, number, Merged),
        // A download without a branch is the signed-in user's.
        member<M>({.column = u"branchId"_s, .pushed = false,
                   .merged = [](const M&, D e) -> QVariant {
                       return wholeText(e.value(u"branchId"_s)).value_or(Session::instance().branchId());
                   }},
                  &M::branchId, [](V v) { return wholeText(v).value_or(0); }, number, Columns::None),
        member<M>({.column = u"unit_name"_s}, &M::unit_name, textOr(QString()), asIs, Merged | Pushed),
        // A downloaded unit is stored as not deleted.
        member<M>({.column = u"is_deleted"_s, .merged = [](const M&, D) -> QVariant { return 0; }}, &M::is_deleted,
                  [](V v) { return int(wholeText(v).value_or(0)); }, asIs, Pushed),
        // The table's time column; it travels as "updated_at" (pushed rows
        // carry "updatedAt"), now (local) when a row has none.
        member<M>({.column = u"updatedAt"_s, .key = u"updated_at"_s,
                   .merged = [](const M&, D e) -> QVariant {
                       return Fields::toText(e.value(u"updated_at"_s)).value_or(QString());
                   }},
                  &M::updatedAt, [](V v) { return Fields::toText(v).value_or(TimeUtil::nowLocalIso()); }, asIs, Pushed),
        // A push writes no server id as NULL.
        member<M>({.column = u"server_id"_s,
                   .pushedValue = [](const M& m) { return m.server_id.isEmpty() ? QVariant() : QVariant(m.server_id); }},
                  &M::server_id, textOr(QString()), asIs, Columns::None),
        member<M>({.column = u"sync_status"_s, .pushed = false}, &M::sync_status, textOr(u"pending"_s), asIs,
                  Columns::None),
    };
    return columns;
}

// Sent with null for what is missing, sorted by key; a downloaded row keeps
// its local sync marks.
const EntityColumns<ProductLedgerModel>& ledger()
{
    using M = ProductLedgerModel;
    const auto orNull = [](const auto& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    const auto intText = [](const std::optional<qint64>& v) { return Fields::intText(v); };
    const auto figure = [orNull](const QString& column, std::optional<double> M::*field) {
        return member<M>({.column = column}, field, nullptr, orNull, Merged);
    };
    static const EntityColumns<M> columns = {
        member<M>({.column = u"sno"_s, .keptOnUpdate = true}, &M::sno, nullptr, orNull, Merged),
        member<M>({.column = u"invoice_no"_s}, &M::invoice_no, nullptr, intText, Merged),
        member<M>({.column = u"item_code"_s}, &M::item_code, nullptr, intText, Merged),
        member<M>({.column = u"sync_status"_s}, &M::sync_status, nullptr, orNull, Columns::None),
        member<M>({.column = u"is_deleted"_s}, &M::is_deleted, nullptr, asIs, Merged),
        member<M>({.column = u"updated_at"_s}, &M::updated_at, nullptr, orNull, Merged),
        member<M>({.column = u"server_id"_s}, &M::server_id, nullptr, orNull, Columns::None),
        figure(u"available_quantity"_s, &M::available_quantity),
        figure(u"purchase_quantity"_s, &M::purchase_quantity),
        figure(u"margin"_s, &M::margin),
        figure(u"purchase_return"_s, &M::purchase_return),
        figure(u"sale_quantity"_s, &M::sale_quantity),
        figure(u"sale_return"_s, &M::sale_return),
        figure(u"remaining_quantity"_s, &M::remaining_quantity),
        member<M>({.column = u"description"_s}, &M::description, nullptr, orNull, Merged),
        member<M>({.column = u"date"_s}, &M::date, nullptr, orNull, Merged),
        member<M>({.column = u"time"_s}, &M::time, nullptr, orNull, Merged),
        member<M>({.column = u"branchId"_s}, &M::branchId, nullptr, number, Merged),
    };
    return columns;
}

const SyncTable& productsTable()
{
    static const SyncTable t = SyncTable::of(
        &products,
        {.table = u"products"_s,
         .upload = {.name = u"product"_s, .namespaceWord = u"products"_s, .event = u"syncProduct"_s,
                    .wrapperKey = u"product"_s},
         // The pull reads "data" whatever "success" says.
         .download = {.name = u"products"_s, .path = u"/products/by-branchId/"_s, .requireSuccess = false},
         // The server's is_deleted is not applied: the row is written without
         // it; updated_at keeps the local value (new rows: the column default).
         .merge = {.name = u"product"_s, .updatedAtColumn = {}, .onDeleted = MergePlan::Deleted::StoreFlag,
                   .onFailure = MergePlan::OnFailure::Stop, .keepOnUpdate = {u"id"_s}},
         .push = {.service = u"ProductSyncService"_s, .tag = u"products"_s, .event = u"products"_s,
                  .payloadKey = u"product"_s, .rowLine = u"Syncing product with server_id: "_s,
                  .invalid = u"Invalid format or no product data found: "_s,
                  .failure = u"Failed to process product data: "_s,
                  .skip = u"❌ No server_id, skipping product record"_s,
                  .update = u"✅ Updated product record server_id="_s,
                  .insert = u"✅ Inserted product record server_id="_s}},
        SyncTable::Keys::Sorted);
    return t;
}

const SyncTable& unitsTable()
{
    static const SyncTable t = SyncTable::of(
        &units,
        {.table = u"units"_s,
         // Batches of ten, oldest change first, every branch; an
         // acknowledgement without data is "No response from server": not accepted.
         .upload = {.name = u"unit"_s, .namespaceWord = u"units"_s, .event = u"syncUnits"_s, .wrapperKey = u"units"_s,
                    .shape = UploadPlan::Shape::Batches, .batchSize = 10, .stopOnRefusal = true,
                    .replyEvent = {}, .acceptStatusOk = false,
                    .accepts = [](const QJsonValue& reply) {
                        return reply.toObject().value(u"success"_s).toBool(false);
                    },
                    .socket = {.reconnectionAttempts = 3, .reconnectionDelay = 1000},
                    .updatedAtColumn = u"updatedAt"_s, .orderBy = u"updatedAt, rowid"_s},
         .download = {.name = u"units"_s, .path = u"/units/get-unit-by-branch/"_s},
         // The whole list is applied, or none of it.
         .merge = {.name = u"unit"_s, .updatedAtColumn = u"updatedAt"_s,
                   .onFailure = MergePlan::OnFailure::RollbackAll},
         .push = {.service = u"UnitSyncService"_s, .tag = u"units"_s, .event = u"units"_s, .payloadKey = u"units"_s,
                  .rowLine = u"Syncing unit with id: "_s, .invalid = u"Invalid format or no unit data found: "_s,
                  .failure = u"Failed to process unit data: "_s, .skip = u"❌ No id, skipping unit record"_s,
                  .update = u"✅ Updated unit record id="_s, .insert = u"✅ Inserted unit record id="_s},
         // Every value through the unit's own reader.
         .pushRead = SyncTable::PushRead::Pushed},
        SyncTable::Keys::Sorted);
    return t;
}

const SyncTable& ledgerTable()
{
    static const SyncTable t = SyncTable::of(
        &ledger,
        {.table = u"product_ledger"_s,
         .key = u"sno"_s,
         // A late reply is ignored (the rest wait for the next upload); a row
         // without sno never leaves the device.
         .upload = {.name = u"product ledger"_s, .namespaceWord = u"productLedger"_s,
                    .event = u"syncProductLedger"_s, .wrapperKey = u"products"_s, .replyTimeoutMs = 10000,
                    .pendingFilter = UploadPlan::where(u"sno IS NOT NULL"_s)},
         .download = {.name = u"product ledger"_s, .path = u"/product-ledger/by-branch/"_s},
         .merge = {.name = u"product ledger"_s, .rule = MergePlan::Rule::NewerWins}},
        SyncTable::Keys::Sorted, &ProductLedgerModel::fromMap);
    return t;
}

PushListenerConfig productsPush()
{
    auto c = productsTable().pushListener();
    matchServerIdElseId(c);
    c.writesBranch = true;
    // The products page shows a pushed row as stored: it reads its window again.
    c.afterPayload = [](const QList<sql::Row>& stored) {
        auto* catalogue = Registry::findBuilt<ProductsController>();
        if (!stored.isEmpty() && catalogue)
            catalogue->keepReload(catalogue->reloadLists());
    };
    return c;
}

PushListenerConfig unitsPush()
{
    auto c = unitsTable().pushListener();
    matchId(c);
    c.writesBranch = true;
    c.options.reconnectionAttempts = 3;
    c.options.reconnectionDelay = 1000;
    // After the three quick attempts it goes on trying, slowly, as the others do.
    c.options.retryAfterGivingUpMs = 60000;
    return c;
}

} // namespace ProductColumns
