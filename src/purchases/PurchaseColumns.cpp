#include "purchases/PurchaseColumns.h"

#include "products/InvoiceColumns.h"
#include "purchases/PurchaseValues.h"

using namespace Qt::StringLiterals;
using PushPlans::event;
using PushPlans::listener;

namespace PurchaseColumns {
namespace {

using K = PushValues::Kind;
using V = const QVariant&;
using namespace InvoiceColumns;

// Integers by the strict integer rule, sent as text ("null" when missing).
const auto integer = [](V v) { return PurchaseValues::toInt(v); };
const auto integerText = [](const std::optional<qint64>& v) { return Fields::intText(v); };
const auto count = [](V v) { return PurchaseValues::toInt(v).value_or(0); };
const auto text = [](V v) { return Fields::toText(v); };

// Read from the column's value, else from its other name when that is absent
// or null (or the other name first).
template <class M, class F, class Read>
EntityColumn<M> alsoUnder(EntityColumn<M> c, const char* other, bool otherFirst, F f, Read read)
{
    const QByteArray own = c.column.toLatin1();
    c.readRow = [first = otherFirst ? QByteArray(other) : own, second = otherFirst ? own : QByteArray(other), f,
                 read](M& m, const sql::RowView& row) {
        QVariant v = row.value(first.constData());
        if (!v.isValid() || v.isNull())
            v = row.value(second.constData());
        m.*f = read(v);
    };
    c.readValue = {};
    return c;
}

template <class M, class F, class Read, class Send>
EntityColumn<M> fieldUnder(EntityColumn<M> c, const char* other, bool otherFirst, F f, Read read, Send send)
{
    return alsoUnder(field(c, f, read, send), other, otherFirst, f, read);
}

// Read under its other name first; neither text nor null throws Fields::BadField.
template <class M, class F, class Send>
EntityColumn<M> strictText(EntityColumn<M> c, const char* other, F f, Send send)
{
    const auto read = [name = c.column.toLatin1()](V v) { return Fields::strictText(v, name.constData()); };
    return fieldUnder(c, other, true, f, read, send);
}

// What headers and lines share: the branch, the deletion mark, the sync
// state, the time (sent as the time of sending) and the server id, each also
// read under its other name.
template <class M>
EntityColumn<M> branch()
{
    return fieldUnder<M>({.column = u"branchId"_s, .pushed = false}, "branch_id", false, &M::branchId, integer,
                         integerText);
}

template <class M>
EntityColumns<M> marks()
{
    return {
        unwritten(fieldUnder<M>({.column = u"is_deleted"_s, .push = K::Integer}, "isDeleted", true, &M::isDeleted,
                                count, [](qint64 v) { return QString::number(v); })),
        alsoUnder<M>({.column = u"sync_status"_s, .pushed = false}, "syncStatus", true, &M::syncStatus,
                     [](V v) { return Fields::toText(v).value_or(u"pending"_s); }),
        unwritten(strictText<M>({.column = u"updated_at"_s, .push = K::Unchanged}, "updatedAt", &M::updatedAt,
                                sentNow)),
    };
}

template <class M>
EntityColumn<M> amount(const QString& column, std::optional<double> PurchaseHeader::*f)
{
    return field<M>({.column = column, .push = K::Real}, f, [](V v) { return PurchaseValues::toReal(v); },
                    [](const std::optional<double>& v) { return Fields::realText(v); });
}

// A purchase's or a return's header: every value a text on the wire ("null"
// for a missing number, "12.0" for a real, "" for a missing text).
template <class M>
EntityColumns<M> header(EntityColumn<M> date)
{
    EntityColumns<M> c = {
        // A merged download leaves the local id to the merge; an insert writes it.
        unwritten(field<M>({.column = u"id"_s, .pushed = false}, &M::id, count,
                           [](qint64 v) { return QString::number(v); })),
        field<M>({.column = u"SNO"_s, .pushed = false}, &M::SNO, integer, integerText),
        field<M>({.column = u"SID"_s, .push = K::Unchanged}, &M::SID, integer, integerText),
        branch<M>(),
        field<M>({.column = u"SName"_s, .push = K::Unchanged}, &M::SName, text, orEmpty),
        amount<M>(u"SOldBalance"_s, &M::SOldBalance),
        amount<M>(u"TotalAmount"_s, &M::TotalAmount),
        amount<M>(u"Discount"_s, &M::Discount),
        amount<M>(u"NetAmount"_s, &M::NetAmount),
        amount<M>(u"Paid"_s, &M::Paid),
        amount<M>(u"Balance"_s, &M::Balance),
        date,
    };
    c << marks<M>();
    c << unwritten(strictText<M>({.column = u"server_id"_s, .pushed = false}, "serverId", &M::serverId, orEmpty));
    return c;
}

// A bought or returned line: texts, but "InvoiceID" a JSON integer (0 when
// missing) and "server_id" JSON null when missing; reals read as written (a
// thousands separator makes them null), a missing one sent as "0".
template <class M>
EntityColumns<M> line()
{
    const auto real = [](const QString& column, std::optional<double> InvoiceLineColumns::*f) {
        return field<M>({.column = column, .push = K::Real}, f, [](V v) { return PurchaseValues::toPlainReal(v); },
                        [](const std::optional<double>& v) { return Fields::realText(v, u"0"_s); });
    };
    const auto shown = [](const QString& column, std::optional<QString> InvoiceLineColumns::*f) {
        return field<M>({.column = column, .push = K::Unchanged}, f, text, orEmpty);
    };
    EntityColumns<M> c = {
        field<M>({.column = u"SNO"_s, .pushed = false}, &M::SNO, count, [](qint64 v) { return QString::number(v); }),
        field<M>({.column = u"ProductID"_s, .push = K::Unchanged}, &M::ProductID, integer, integerText),
        branch<M>(),
        shown(u"ProductName"_s, &M::ProductName),
        field<M>({.column = u"InvoiceID"_s, .push = K::Unchanged}, &M::InvoiceID, integer,
                 [](const std::optional<qint64>& v) { return QJsonValue(v.value_or(0)); }),
        real(u"UnitPrice"_s, &M::UnitPrice),
        real(u"Quantity"_s, &M::Quantity),
        real(u"Discount"_s, &M::Discount),
        real(u"Total"_s, &M::Total),
        real(u"Margin"_s, &M::Margin),
        shown(u"name"_s, &M::name),
        shown(u"date"_s, &M::date),
        shown(u"time"_s, &M::time),
    };
    c << marks<M>();
    c << unwritten(strictText<M>({.column = u"server_id"_s, .pushed = false}, "serverId", &M::serverId,
                                 [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); }));
    return c;
}

} // namespace

const EntityColumns<PurchaseModel>& purchases()
{
    using M = PurchaseModel;
    static const EntityColumns<M> columns = [] {
        // The table's "Date" travels as "date".
        EntityColumns<M> c
            = header<M>(field<M>({.column = u"Date"_s, .key = u"date"_s, .push = K::Unchanged}, &M::Date, text, orEmpty));
        // Local only, never uploaded nor downloaded: true only for the number 1.
        c.append(Columns::readingValue<M>({.column = u"isReturned"_s, .pushed = false},
                                          [](M& m, V v) { m.isReturned = PurchaseValues::isOne(v); }));
        return c;
    }();
    return columns;
}

const EntityColumns<PurchaseReturnModel>& returns()
{
    using M = PurchaseReturnModel;
    // Its table's "date", read under "Date" first.
    static const EntityColumns<M> columns
        = header<M>(fieldUnder<M>({.column = u"date"_s, .push = K::Unchanged}, "Date", true, &M::Date, text, orEmpty));
    return columns;
}

const EntityColumns<PurchaseDetailsModel>& lines()
{
    static const EntityColumns<PurchaseDetailsModel> columns = line<PurchaseDetailsModel>();
    return columns;
}

const EntityColumns<PurchaseReturnDetailsModel>& returnLines()
{
    static const EntityColumns<PurchaseReturnDetailsModel> columns = line<PurchaseReturnDetailsModel>();
    return columns;
}

PushListenerConfig purchasesPush()
{
    auto c = listener(u"PurchaseSyncService"_s, u"purchase"_s, u"purchases"_s, u"purchases"_s);
    c.events = {event(u"purchases"_s, u"purchase"_s,
                      {u"purchase"_s, u"Syncing SNO: "_s, u"Invalid format or no purchase data: "_s,
                       u"Error processing purchase data: "_s})};
    c.keepsNoLocalId = true;
    return InvoiceColumns::keyedBySno(c, purchases(), u"✅ Updated purchase SNO="_s, u"✅ Inserted purchase SNO="_s);
}

PushListenerConfig linesPush()
{
    auto c = listener(u"PurchaseDetailsSyncService"_s, u"purchase_details"_s, u"purchaseDetails"_s,
                      u"purchase_details"_s);
    c.events = {event(u"purchaseDetails"_s, u"purchase_details"_s,
                      {u"purchase_details"_s, u"Syncing SNO: "_s, u"Invalid format or no data: "_s,
                       u"Error processing data: "_s})};
    return InvoiceColumns::keyedBySno(c, lines(), u"✅ Updated purchase_detail SNO="_s,
                                      u"✅ Inserted purchase_detail SNO="_s);
}

} // namespace PurchaseColumns
