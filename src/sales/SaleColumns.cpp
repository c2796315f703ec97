/*
 * Describes how the columns of sales, returns and their lines are read into models and sent out as
 * text. Two templates, header() and line(), hold the column lists that sales and returns share,
 * and one more column is added for sales alone. The public accessors build a list once and hand
 * out a reference to it. The push configurations join a listener's names and log messages with the
 * list for sales or for sold lines.
 */
#include "sales/SaleColumns.h"

#include "core/Constants.h"
#include "products/InvoiceColumns.h"

using namespace Qt::StringLiterals;
using PushPlans::event;
using PushPlans::listener;

namespace SaleColumns {
namespace {

using K = PushValues::Kind;
using V = const QVariant&;
using namespace InvoiceColumns;

// Numbers read leniently (integers from whole reals or text, amounts with
// thousands separators) and sent as text, "null" when missing.
const auto integer = [](V v) { return Fields::toInt64(v); };
const auto integerText = [](const std::optional<qint64>& v) { return Fields::intText(v); };
// parseInt gives an optional, so a line column picks its own fallback: SNO falls back to 0, while
// ProductID stays empty.
const auto lineInteger = [](V v) { return Fields::parseInt(v); };
const auto lineReal = [](V v) { return Fields::parseDouble(v); };
const auto realText = [](const std::optional<double>& v) { return Fields::realText(v); };

// A header's text: another kind than text throws Fields::BadField.
template <class M, class F, class Send>
EntityColumn<M> strictText(EntityColumn<M> c, F f, Send send)
{
    // The reader holds the name as a QByteArray of its own because it runs after this call has
    // ended; a bare pointer into the temporary toLatin1() result would dangle.
    return field(c, f, [name = c.column.toLatin1()](V v) { return Fields::strictText(v, name.constData()); }, send);
}

// A header's money column. A missing amount reads as 0.0, so these members are plain doubles,
// unlike the optional ones of a line. The member belongs to SaleRecord, so M has to derive from
// it.
template <class M>
EntityColumn<M> amount(const QString& column, double SaleRecord::*f)
{
    return inCents(field<M>({.column = column, .push = K::Real}, f, [](V v) { return Fields::toDouble(v, 0.0); },
                            [](double v) { return Fields::realText(v); }),
                   f);
}

// A sale's or a return's header.
template <class M>
EntityColumns<M> header()
{
    // A column added here reaches sales and returns at once, so both models need the member.
    // Columns with pushed = false, such as id, SNO and branchId, are read but not pushed. A
    // missing date is sent as what Constants::dateformate() gives at that moment, and a missing
    // is_deleted as 0.
    return {
        field<M>({.column = u"id"_s, .pushed = false}, &M::id, [](V v) { return Fields::toInt64(v, 0); },
                 [](qint64 v) { return QString::number(v); }),
        field<M>({.column = u"SNO"_s, .pushed = false}, &M::SNO, integer, integerText),
        field<M>({.column = u"CID"_s, .push = K::Unchanged}, &M::CID, integer, integerText),
        field<M>({.column = u"branchId"_s, .pushed = false}, &M::branchId, integer, integerText),
        strictText<M>({.column = u"CName"_s, .push = K::Unchanged}, &M::CName, orEmpty),
        amount<M>(u"COldBalance"_s, &M::COldBalance),
        amount<M>(u"TotalAmount"_s, &M::TotalAmount),
        amount<M>(u"Discount"_s, &M::Discount),
        amount<M>(u"NetAmount"_s, &M::NetAmount),
        amount<M>(u"Paid"_s, &M::Paid),
        amount<M>(u"Balance"_s, &M::Balance),
        strictText<M>({.column = u"date"_s, .push = K::Unchanged}, &M::date,
                      [](const std::optional<QString>& v) { return v.value_or(Constants::dateformate()); }),
        unwritten(field<M>({.column = u"is_deleted"_s, .push = K::Integer}, &M::is_deleted, integer,
                           [](const std::optional<qint64>& v) { return QString::number(v.value_or(0)); })),
        Columns::readingValue<M>({.column = u"sync_status"_s, .pushed = false},
                                 [](M& m, V v) { m.sync_status = Fields::strictText(v, "sync_status"); }),
        unwritten(strictText<M>({.column = u"updated_at"_s, .push = K::Unchanged}, &M::updated_at, sentNow)),
        unwritten(strictText<M>({.column = u"server_id"_s, .pushed = false}, &M::server_id, orEmpty)),
    };
}

// A sold or returned line; numbers read by the ledger readers (commas removed).
template <class M>
EntityColumns<M> line()
{
    // Keeps a missing number empty instead of making it 0, so it can still be told from a real 0
    // when it is sent.
    const auto real = [](const QString& column, std::optional<double> InvoiceLineColumns::*f) {
        return field<M>({.column = column, .push = K::Real}, f, lineReal, realText);
    };
    const auto text = [](const QString& column, auto f, bool pushed) {
        return field<M>({.column = column, .pushed = pushed, .push = K::Unchanged}, f,
                        [](V v) { return Fields::toText(v); }, orEmpty);
    };
    // Total and Margin go through inCents, but UnitPrice stays a plain real: a product priced per
    // gram can cost less than a cent. At 1.50 a kilo a gram costs 0.0015, which whole cents would
    // turn into 0.
    return {
        field<M>({.column = u"SNO"_s, .pushed = false}, &M::SNO, [](V v) { return Fields::parseInt(v).value_or(0); },
                 [](qint64 v) { return QString::number(v); }),
        field<M>({.column = u"ProductID"_s, .push = K::Unchanged}, &M::ProductID, lineInteger, integerText),
        text(u"ProductName"_s, &M::ProductName, true),
        real(u"UnitPrice"_s, &M::UnitPrice),
        real(u"Quantity"_s, &M::Quantity),
        real(u"Discount"_s, &M::Discount),
        inCents(real(u"Total"_s, &M::Total), &M::Total),
        inCents(real(u"Margin"_s, &M::Margin), &M::Margin),
        text(u"name"_s, &M::name, true),
        field<M>({.column = u"InvoiceID"_s, .push = K::Unchanged}, &M::InvoiceID, lineInteger, integerText),
        field<M>({.column = u"branchId"_s, .pushed = false}, &M::branchId, lineInteger, integerText),
        unwritten(field<M>({.column = u"is_deleted"_s, .push = K::Integer}, &M::is_deleted,
                           [](V v) { return Fields::parseInt(v).value_or(0); },
                           [](qint64 v) { return QString::number(v); })),
        Columns::readingValue<M>({.column = u"sync_status"_s, .pushed = false}, [](M& m, V v) {
            // A line that comes without a status counts as pending.
            m.sync_status = Fields::toText(v).value_or(u"pending"_s);
        }),
        unwritten(field<M>({.column = u"updated_at"_s, .push = K::Unchanged}, &M::updated_at,
                           [](V v) { return Fields::toText(v); }, sentNow)),
        unwritten(text(u"server_id"_s, &M::server_id, false)),
        text(u"date"_s, &M::date, true),
        text(u"time"_s, &M::time, true),
    };
}

} // namespace

const EntityColumns<SalesModel>& sales()
{
    using M = SalesModel;
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. C++ runs the initialization of a local static once, even when several threads
    // call at the same time.
    static const EntityColumns<M> columns = [] {
        // isReturned is appended here and not in header(), because returns() uses that template
        // too and is built without the column.
        EntityColumns<M> c = header<M>();
        // Read true from 1, "1" and true.
        c.append(field<M>({.column = u"isReturned"_s, .pushed = false}, &M::isReturned,
                          [](V v) { return Fields::toBool(v); },
                          [](bool v) { return v ? u"1"_s : u"0"_s; }));
        return c;
    }();
    return columns;
}

const EntityColumns<SalesReturnModel>& returns()
{
    static const EntityColumns<SalesReturnModel> columns = header<SalesReturnModel>();
    return columns;
}

const EntityColumns<SalesDetailsModel>& lines()
{
    static const EntityColumns<SalesDetailsModel> columns = line<SalesDetailsModel>();
    return columns;
}

const EntityColumns<SalesReturnDetailsModel>& returnLines()
{
    static const EntityColumns<SalesReturnDetailsModel> columns = line<SalesReturnDetailsModel>();
    return columns;
}

PushListenerConfig salesPush()
{
    auto c = listener(u"SalesSyncService"_s, u"sales"_s, u"sales"_s, u"sales"_s);
    c.events = {event(u"sales"_s, u"sales"_s,
                      {u"sales"_s, u"Syncing sale with SNO: "_s, u"Invalid format or no sales data: "_s,
                       u"Error processing sales data: "_s})};
    // Takes the same list that sales() hands out, so a change to a column there changes the push
    // as well.
    return InvoiceColumns::keyedBySno(c, sales(), u"✅ Updated sale SNO="_s, u"✅ Inserted sale SNO="_s);
}

PushListenerConfig linesPush()
{
    // Three spellings are in use, salesDetails, saleDetails and sales_details, and they go to
    // different arguments. The event below repeats the last two, so a rename has to keep listener
    // and event in step.
    auto c = listener(u"SalesDetailsSyncService"_s, u"salesDetails"_s, u"saleDetails"_s, u"sales_details"_s);
    c.events = {event(u"saleDetails"_s, u"sales_details"_s,
                      {u"salesDetails"_s, u"Syncing SNO: "_s, u"Invalid format or no sales details data: "_s,
                       u"Error processing sales details: "_s})};
    return InvoiceColumns::keyedBySno(c, lines(), u"✅ Updated sales detail SNO="_s,
                                      u"✅ Inserted sales detail SNO="_s);
}

} // namespace SaleColumns
