#include "products/ProductColumns.h"

#include "core/Fields.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "sync/PushPlans.h"

using namespace Qt::StringLiterals;
using namespace PushPlans;
using K = PushValues::Kind;
using D = const Downloaded&;
using E = const QVariantMap&;

namespace ProductColumns {
namespace {

std::optional<QString> text(E map, const char* key)
{
    return Fields::toText(map.value(QString::fromLatin1(key)));
}

// A whole number read strictly from the value's text.
std::optional<qint64> integer(E map, const char* key)
{
    return Fields::strictInt(text(map, key).value_or(QString()));
}

} // namespace

const EntityColumns<ProductsModel>& products()
{
    static const EntityColumns<ProductsModel> columns = {
        {.column = u"item_code"_s, .push = K::Integer}, {.column = u"item_name"_s},
        {.column = u"category"_s},                      {.column = u"manufacture"_s},
        {.column = u"brand"_s},                         {.column = u"p_price"_s, .push = K::Real},
        {.column = u"s_price"_s, .push = K::Real},      {.column = u"margin"_s, .push = K::Real},
        {.column = u"quantity"_s, .push = K::Real},     {.column = u"date"_s},
        {.column = u"updated_at"_s},                    {.column = u"is_deleted"_s, .push = K::Integer},
    };
    return columns;
}

// Every value read through its text.
const EntityColumns<UnitModel>& units()
{
    using M = UnitModel;
    static const EntityColumns<M> columns = {
        {.column = u"id"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.id = integer(v, "id").value_or(0); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M& m, D) -> QVariant { return m.id; }},
        // A download without a branch is the signed-in user's.
        {.column = u"branchId"_s, .pushed = false,
         .read = [](M& m, E v) { m.branchId = integer(v, "branchId").value_or(0); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId); },
         .merged = [](const M&, D e) -> QVariant {
             return integer(e.map, "branchId").value_or(Session::instance().branchId());
         }},
        {.column = u"unit_name"_s,
         .read = [](M& m, E v) { m.unit_name = text(v, "unit_name").value_or(QString()); },
         .sent = [](const M& m) -> QJsonValue { return m.unit_name; },
         .merged = [](const M& m, D) -> QVariant { return m.unit_name; },
         .pushedValue = [](const M& m) -> QVariant { return m.unit_name; }},
        // A downloaded unit is stored as not deleted.
        {.column = u"is_deleted"_s,
         .read = [](M& m, E v) { m.is_deleted = int(integer(v, "is_deleted").value_or(0)); },
         .sent = [](const M& m) -> QJsonValue { return m.is_deleted; },
         .merged = [](const M&, D) -> QVariant { return 0; },
         .pushedValue = [](const M& m) -> QVariant { return m.is_deleted; }},
        // The table's time column; it travels as "updated_at" (pushed rows
        // carry "updatedAt"), now (local) when a row has none.
        {.column = u"updatedAt"_s, .key = u"updated_at"_s,
         .read = [](M& m, E v) { m.updatedAt = text(v, "updatedAt").value_or(TimeUtil::nowLocalIso()); },
         .sent = [](const M& m) -> QJsonValue { return m.updatedAt; },
         .merged = [](const M&, D e) -> QVariant { return text(e.map, "updated_at").value_or(QString()); },
         .pushedValue = [](const M& m) -> QVariant { return m.updatedAt; }},
        {.column = u"server_id"_s,
         .read = [](M& m, E v) { m.server_id = text(v, "server_id").value_or(QString()); },
         .sent = [](const M& m) -> QJsonValue { return m.server_id; },
         .pushedValue = [](const M& m) { return m.server_id.isEmpty() ? QVariant() : QVariant(m.server_id); }},
        {.column = u"sync_status"_s, .pushed = false,
         .read = [](M& m, E v) { m.sync_status = text(v, "sync_status").value_or(u"pending"_s); },
         .sent = [](const M& m) -> QJsonValue { return m.sync_status; }},
    };
    return columns;
}

PushListenerConfig productsPush()
{
    auto c = listener(u"ProductSyncService"_s, u"products"_s, u"products"_s, u"products"_s);
    c.events = {event(u"products"_s, u"product"_s,
                      {u"products"_s, u"Syncing product with server_id: "_s,
                       u"Invalid format or no product data found: "_s, u"Failed to process product data: "_s})};
    matchServerIdElseId(c);
    c.columns = Columns::pushed(products());
    c.writesBranch = true;
    lines(c, u"❌ No server_id, skipping product record"_s, u"✅ Updated product record server_id="_s,
          u"✅ Inserted product record server_id="_s);
    return c;
}

PushListenerConfig unitsPush()
{
    auto c = listener(u"UnitSyncService"_s, u"units"_s, u"units"_s, u"units"_s);
    c.events = {event(u"units"_s, u"units"_s,
                      {u"units"_s, u"Syncing unit with id: "_s, u"Invalid format or no unit data found: "_s,
                       u"Failed to process unit data: "_s})};
    matchId(c);
    c.columns = Columns::pushed(units());
    c.writesBranch = true;
    // Every value through the unit's own reader.
    c.reader = [](const QVariantMap& pushed, sql::Row& v) {
        Columns::correctPushed(units(), UnitModel::fromMap(pushed), v);
    };
    c.options.reconnectionAttempts = 3;
    c.options.reconnectionDelay = 1000;
    // After the three quick attempts it goes on trying, slowly, as the others do.
    c.options.retryAfterGivingUpMs = 60000;
    lines(c, u"❌ No id, skipping unit record"_s, u"✅ Updated unit record id="_s, u"✅ Inserted unit record id="_s);
    return c;
}

} // namespace ProductColumns
