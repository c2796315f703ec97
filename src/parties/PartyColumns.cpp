/*
 * Describes, for customers, suppliers and their two ledgers, how each column is read, sent, merged
 * from a download and stored from a push. Each column list feeds a SyncTable, which adds the
 * table, its key, the event names and the download path; the push functions take their listener
 * config from that table, and two of them adjust it. Lists and tables are function-local statics,
 * built at the first call and shared by reference from then on. The models read their rows through
 * the same lists, so a changed column changes reading and syncing together.
 */
#include "parties/PartyColumns.h"

#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "core/TimeUtil.h"
#include "parties/SupplierLedgerController.h"
#include "sync/MemberColumn.h"
#include "sync/PushPlans.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PartyFields;
using namespace PushPlans;
using K = PushValues::Kind;
using D = const Downloaded&;

namespace PartyColumns {
namespace {

using V = const QVariant&;
using R = const sql::RowView&;
using Columns::member;
using Columns::Merged;
using Columns::Pushed;

// A download's amount is the server's, in cents.
auto serverAmount(const char* key)
{
    // The model is ignored and the amount is read from the raw element. The lambda keeps the
    // pointer, not a copy of the text, so key must outlive the column list; the string literals
    // passed here do.
    return [key](const auto&, D element) -> QVariant { return MoneyFields::serverAmount(element.map, key); };
}

// How the columns' values read, and how they are sent.
const auto text = [](V v) { return Fields::toText(v); };
// The fallback is captured by value, so the returned reader does not depend on the caller's
// string.
const auto textOr = [](const QString& fallback) { return [fallback](V v) { return Fields::toText(v).value_or(fallback); }; };
// A value that does not parse becomes 0 here, while maybeInteger keeps it as none. A column takes
// whichever its field can hold: a plain qint64 or an optional one.
const auto integer = [](V v) { return Fields::parseInt(v).value_or(0); };
const auto maybeInteger = [](V v) { return Fields::parseInt(v); };
const auto real = [](V v) { return Fields::parseDouble(v).value_or(0.0); };
const auto asIs = [](const auto& v) { return v; };
// Sent as text, a 64-bit id keeps all its digits; as a double it could lose some above 2^53.
const auto number = [](qint64 v) { return QString::number(v); };
const auto intText = [](const std::optional<qint64>& v) { return Fields::intText(v); };
// A missing text goes up as "" through this one and as null through orNull, so swapping the two
// changes what the server receives.
const auto orEmpty = [](const std::optional<QString>& v) { return v.value_or(QString()); };
const auto moneyText = [](double v) { return Fields::moneyText(v); };
const auto orNull = [](const std::optional<QString>& v) { return textOrNull(v); };
// A row goes up stamped with the time of sending.
const auto sentNow = [](const auto&) -> QJsonValue { return TimeUtil::nowUtcIso(); };

// A ledger amount, sent with two decimals; a download's is the server's, in cents.
template <class M, class F>
EntityColumn<M> ledgerAmount(const char* column, PushValues::Kind push, F field, Columns::Holds holds)
{
    // One name serves as the column and as the key of the download's element. The merged value
    // comes from that element, not from the model, so holds never needs Merged: the customer lists
    // pass None and the supplier ledger passes Pushed.
    return member<M>({.column = QString::fromLatin1(column), .push = push, .merged = serverAmount(column)}, field, real,
                     moneyText, holds);
}

// The stored kind, else the one sent as "paymentType", else "".
template <class M>
void readPaymentType(M& m, R v)
{
    // The stored name wins when both are present. A map holding only paymentType "Sale" gives
    // "Sale"; with neither key the kind is "", never none.
    const auto stored = Fields::toText(v.value("payment_type"));
    const auto sent = Fields::toText(v.value("paymentType"));
    m.payment_type = stored.value_or(sent.value_or(QString()));
}

template <class M>
EntityColumn<M> syncStatus()
{
    // A local mark: it has neither a converter nor a .sent, so it has no upload form, and a push
    // does not write it. A row without a status reads as pending.
    return member<M>({.column = u"sync_status"_s, .pushed = false}, &M::sync_status, textOr(u"pending"_s), nullptr,
                     Columns::None);
}

} // namespace

const EntityColumns<CustomerModel>& customers()
{
    using M = CustomerModel;
    using E = const QVariantMap&;
    // Sent as null when missing, merged as "".
    const auto partyText = [](EntityColumn<M> c, std::optional<QString> M::*field) {
        // The merged value is taken from the model already read, so a phone found under "Phone" is
        // merged as well. A missing one is stored as "" although it is sent as null.
        c.merged = [field](const M& m, D) -> QVariant { return (m.*field).value_or(QString()); };
        return member(c, field, text, orNull, Columns::None);
    };
    // A download's identities are the element's own.
    const auto elementId = [](const char* key) {
        // Parsed from the element again because the model turns a missing id into 0; this way it
        // is bound as missing instead of as a real-looking 0.
        return [key](const M&, D e) { return Fields::bind(Fields::parseInt(e.value(QLatin1String(key)))); };
    };
    // An update keeps the local id and branchId, unlike a supplier's, whose id is rewritten. Where
    // a column's last converter is nullptr, its own .sent gives the upload value; sync_status has
    // neither.
    static const EntityColumns<M> columns = {
        member<M>({.column = u"id"_s, .pushed = false, .keptOnUpdate = true, .merged = elementId("id")}, &M::id,
                  integer, number, Columns::None),
        partyText({.column = u"name"_s}, &M::name),
        member<M>({.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true, .merged = elementId("branchId")},
                  &M::branchId, integer, number, Columns::None),
        // Also read under "Phone", the key it is sent under.
        partyText({.column = u"phone"_s, .key = u"Phone"_s,
                   .read = [](M& m, E v) {
                       // "Phone" is looked at only when "phone" gives no text, so with "phone" =
                       // "123" and "Phone" = "456" the customer gets "123". A stored row answers
                       // at the first look-up.
                       m.phone = Fields::toText(v.value(u"phone"_s));
                       if (!m.phone)
                           m.phone = Fields::toText(v.value(u"Phone"_s));
                   }},
                  &M::phone),
        partyText({.column = u"address"_s}, &M::address),
        ledgerAmount<M>("balance", K::Real, &M::balance, Columns::None),
        member<M>({.column = u"is_deleted"_s, .push = K::Integer}, &M::is_deleted, integer, asIs, Merged),
        // A row without a time goes up stamped with the time of sending.
        member<M>({.column = u"updated_at"_s,
                   .sent = [](const M& m) -> QJsonValue {
                       // A stored time goes up unchanged; only an empty one is replaced, by the
                       // current UTC time. Reading differs: a missing time becomes the local one.
                       return m.updated_at.isEmpty() ? TimeUtil::nowUtcIso() : m.updated_at;
                   }},
                  &M::updated_at, [](V v) { return Fields::toText(v).value_or(TimeUtil::nowLocalIso()); }, nullptr,
                  Merged),
        member<M>({.column = u"server_id"_s, .pushed = false}, &M::server_id, text, orNull, Columns::None),
        syncStatus<M>(),
    };
    return columns;
}

const EntityColumns<SupplierModel>& suppliers()
{
    using M = SupplierModel;
    // branchId and is_deleted stay optional in the model, so none and 0 remain apart until a
    // column's own function joins them. The balance goes up through wireOneDecimal, not through
    // the moneyText of the other lists. The stored updated_at is never what is sent, since sentNow
    // ignores the model.
    static const EntityColumns<M> columns = {
        // The local id is the server's: an update writes it too.
        member<M>({.column = u"id"_s, .pushed = false}, &M::id, integer, number, Merged),
        member<M>({.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true}, &M::branchId, maybeInteger, intText,
                  Merged),
        member<M>({.column = u"name"_s, .push = K::Unchanged}, &M::name, textOr(QString()), asIs, Merged | Pushed),
        member<M>({.column = u"phone"_s, .push = K::Unchanged}, &M::phone, text, orEmpty, Merged | Pushed),
        member<M>({.column = u"address"_s, .push = K::Unchanged}, &M::address, text, orEmpty, Merged | Pushed),
        member<M>({.column = u"balance"_s, .push = K::Real, .merged = serverAmount("balance")}, &M::balance, real,
                  [](double v) { return Money::fromDouble(v).wireOneDecimal(); }, Columns::None),
        // None is sent and merged as 0.
        member<M>({.column = u"is_deleted"_s, .push = K::Integer,
                   .sent = [](const M& m) -> QJsonValue { return QString::number(m.is_deleted.value_or(0)); },
                   .merged = [](const M& m, D) -> QVariant { return m.is_deleted.value_or(0); }},
                  &M::is_deleted, maybeInteger, nullptr, Columns::None),
        // A merged row without a time takes now; a pushed one keeps "".
        member<M>({.column = u"updated_at"_s, .push = K::Unchanged, .sent = sentNow,
                   .merged = [](const M& m, D) -> QVariant { return m.updated_at.value_or(TimeUtil::nowLocalIso()); },
                   .pushedValue = [](const M& m) { return orEmpty(m.updated_at); }},
                  &M::updated_at, text, nullptr, Columns::None),
        member<M>({.column = u"server_id"_s, .pushed = false}, &M::server_id, text, orEmpty, Columns::None),
        member<M>({.column = u"sync_status"_s, .pushed = false}, &M::sync_status, text, nullptr, Columns::None),
    };
    return columns;
}

// The ledgers' models read their rows through these lists too, a statement's
// rows without a map each; the upload keys follow the lists' order.
const EntityColumns<CustomerLedgerModel>& customerLedger()
{
    using M = CustomerLedgerModel;
    // A push brings no description, and a merge that updates a row keeps the local one, so a
    // download's text is taken when the row is inserted. The kind is read by a row reader instead
    // of a value reader because it may stand under either of two keys. Moving a column here also
    // moves its key in the upload.
    static const EntityColumns<M> columns = {
        member<M>({.column = u"sno"_s, .push = K::IntegerOrNull, .keptOnUpdate = true}, &M::sno, integer, number,
                  Merged),
        member<M>({.column = u"ino"_s, .push = K::IntegerOrNull, .keptOnUpdate = true}, &M::ino, maybeInteger, intText,
                  Merged),
        // None is sent and merged as 0.
        member<M>({.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true,
                   .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId.value_or(0)); },
                   .merged = [](const M& m, D) -> QVariant { return m.branchId.value_or(0); }},
                  &M::branchId, maybeInteger, nullptr, Columns::None),
        member<M>({.column = u"customer_id"_s, .push = K::Integer}, &M::customer_id, integer, number, Merged),
        ledgerAmount<M>("sales", K::Real, &M::sales, Columns::None),
        ledgerAmount<M>("payment", K::Real, &M::payment, Columns::None),
        ledgerAmount<M>("return_amount", K::Real, &M::return_amount, Columns::None),
        ledgerAmount<M>("balance", K::Real, &M::balance, Columns::None),
        member<M>({.column = u"payment_type"_s, .key = u"paymentType"_s, .push = K::TextOrNull,
                   .readRow = &readPaymentType<M>},
                  &M::payment_type, nullptr, asIs, Merged),
        member<M>({.column = u"description"_s, .pushed = false, .keptOnUpdate = true}, &M::description,
                  textOr(QString()), asIs, Merged),
        member<M>({.column = u"date"_s, .push = K::TextOrNull}, &M::date, textOr(QString()), asIs, Merged),
        member<M>({.column = u"time"_s, .push = K::TextOrNull}, &M::time, textOr(QString()), asIs, Merged),
        member<M>({.column = u"is_deleted"_s, .push = K::Integer}, &M::is_deleted, integer, asIs, Merged),
        member<M>({.column = u"updated_at"_s, .sent = sentNow}, &M::updated_at,
                  [](V v) { return Fields::toText(v).value_or(TimeUtil::nowLocalIso()); }, nullptr, Merged),
        member<M>({.column = u"server_id"_s, .pushed = false}, &M::server_id, text, orNull, Columns::None),
        syncStatus<M>(),
    };
    return columns;
}

// Written alike from a download and a push, the amounts pushed as the ledger reads them.
const EntityColumns<SupplierLedger>& supplierLedger()
{
    using M = SupplierLedger;
    // Marks columns whose value is taken from the model for a download and a push alike. The
    // amounts below leave Merged out because serverAmount supplies their merged value, and
    // branchId leaves Pushed out because a push does not write it.
    constexpr Columns::Holds alike = Merged | Pushed;
    // A missing updated_at reads as "" here, where the customer ledger takes the local time
    // instead. The sno is insertOnly and keptOnUpdate, so a row that already exists keeps the
    // number it has.
    static const EntityColumns<M> columns = {
        member<M>({.column = u"sno"_s, .push = K::Unchanged, .insertOnly = true, .keptOnUpdate = true}, &M::sno,
                  integer, number, alike),
        member<M>({.column = u"ino"_s, .push = K::Unchanged}, &M::ino, maybeInteger, intText, alike),
        member<M>({.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true}, &M::branchId, maybeInteger, intText,
                  Merged),
        member<M>({.column = u"supplier_id"_s, .push = K::Unchanged}, &M::supplier_id, maybeInteger, intText, alike),
        ledgerAmount<M>("purchase", K::Unchanged, &M::purchase, Pushed),
        ledgerAmount<M>("payment", K::Unchanged, &M::payment, Pushed),
        ledgerAmount<M>("return_amount", K::Unchanged, &M::return_amount, Pushed),
        ledgerAmount<M>("balance", K::Unchanged, &M::balance, Pushed),
        member<M>({.column = u"payment_type"_s, .key = u"paymentType"_s, .push = K::Unchanged,
                   .readRow = &readPaymentType<M>},
                  &M::payment_type, nullptr, asIs, alike),
        member<M>({.column = u"description"_s, .push = K::Unchanged, .keptOnUpdate = true}, &M::description,
                  textOr(QString()), asIs, alike),
        member<M>({.column = u"date"_s, .push = K::Unchanged}, &M::date, textOr(QString()), asIs, alike),
        member<M>({.column = u"time"_s, .push = K::Unchanged}, &M::time, textOr(QString()), asIs, alike),
        member<M>({.column = u"is_deleted"_s, .push = K::Unchanged}, &M::is_deleted, integer, asIs, alike),
        member<M>({.column = u"updated_at"_s, .push = K::Unchanged, .sent = sentNow}, &M::updated_at,
                  textOr(QString()), nullptr, alike),
        member<M>({.column = u"server_id"_s, .pushed = false}, &M::server_id, text, orEmpty, Columns::None),
        syncStatus<M>(),
    };
    return columns;
}

namespace {

// A party ledger's listener words: the ledger lines, under its own service, tag, event and key.
PushPlans::Listening ledgerWords(const QString& service, const QString& tag, const QString& event,
                                 const QString& payloadKey)
{
    // The log lines are the same for both ledgers, so service and tag are what tells them apart in
    // the output. Both callers pass one word for tag and payloadKey, but the two are separate
    // settings.
    return {.service = service, .tag = tag, .event = event, .payloadKey = payloadKey,
            .rowLine = u"Syncing ledger with server_id: "_s, .invalid = u"Invalid format or no ledger data found: "_s,
            .failure = u"Failed to process ledger data: "_s, .skip = u"❌ No server_id, skipping ledger record"_s,
            .update = u"✅ Updated ledger record server_id="_s, .insert = u"✅ Inserted ledger record server_id="_s};
}

// A party's listener words, naming the party ("customer").
PushPlans::Listening partyWords(const QString& service, const QString& tag, const QString& party)
{
    // The tag doubles as the payload's key and the party word as the event: customers listen for
    // "customer" and look for the rows under "customers". Renaming either one therefore changes
    // what is received, not just what is logged.
    return {.service = service, .tag = tag, .event = party, .payloadKey = tag,
            .rowLine = u"Syncing "_s + party + u" with server_id: "_s,
            .invalid = u"Invalid format or no "_s + party + u" data found: "_s,
            .failure = u"Failed to process "_s + party + u" data: "_s,
            .skip = u"❌ No server_id, skipping "_s + party + u" record"_s,
            .update = u"✅ Updated "_s + party + u" record server_id="_s,
            .insert = u"✅ Inserted "_s + party + u" record server_id="_s};
}

} // namespace

// Every pending row goes up in its upload form; a server deletion deletes the local row.
const SyncTable& customersTable()
{
    // No merge rule is named, so the plan's default applies, where the other three tables ask for
    // NewerWins. The branch is appended to the download path: branch 7 gives
    // "/customers/by-branch/7".
    static const SyncTable t = SyncTable::of(
        &customers,
        {.table = u"customers"_s,
         .upload = {.name = u"customer"_s, .namespaceWord = u"customer"_s, .event = u"syncCustomer"_s,
                    .wrapperKey = u"customer"_s},
         .download = {.name = u"customers"_s, .path = u"/customers/by-branch/"_s},
         .merge = {.name = u"customer"_s},
         .push = partyWords(u"CustomerSyncService"_s, u"customers"_s, u"customer"_s)});
    return t;
}

const SyncTable& suppliersTable()
{
    // This path says by-branchId where the customers' says by-branch. Paths, namespaces and event
    // names have to match the server's, so they can't be made uniform on this side alone.
    static const SyncTable t = SyncTable::of(
        &suppliers,
        {.table = u"suppliers"_s,
         .upload = {.name = u"supplier"_s, .namespaceWord = u"supplier"_s, .event = u"syncSupplier"_s,
                    .wrapperKey = u"supplier"_s},
         .download = {.name = u"suppliers"_s, .path = u"/suppliers/by-branchId/"_s},
         .merge = {.name = u"supplier"_s, .rule = MergePlan::Rule::NewerWins},
         .push = partyWords(u"SupplierSyncService"_s, u"suppliers"_s, u"supplier"_s),
         .pushRead = SyncTable::PushRead::Values});
    return t;
}

// Rows are keyed by sno, which has to be named because it is not the default. With appendBranch
// left on, a branch would be added to a path that already asks for all rows.
const SyncTable& customerLedgerTable()
{
    // The download is every branch's rows.
    static const SyncTable t = SyncTable::of(
        &customerLedger,
        {.table = u"customer_ledger"_s, .key = u"sno"_s,
         .upload = {.name = u"customer ledger"_s, .namespaceWord = u"customerLedger"_s,
                    .event = u"syncCustomerLedger"_s, .wrapperKey = u"ledger"_s},
         .download = {.name = u"customer ledgers"_s, .path = u"/customer-ledger/all-customer-ledger"_s,
                      .appendBranch = false},
         .merge = {.name = u"customer ledger"_s, .rule = MergePlan::Rule::NewerWins},
         .push = ledgerWords(u"CustomerLedgerSyncService"_s, u"customerLedgers"_s, u"customerLedger"_s,
                             u"customerLedgers"_s)});
    return t;
}

const SyncTable& supplierLedgerTable()
{
    // The namespace word is plural here and singular for the customer ledger, while both wrap an
    // uploaded row under "ledger". Unlike the customer ledger's, this download is limited to a
    // branch, which is appended to the path.
    static const SyncTable t = SyncTable::of(
        &supplierLedger,
        {.table = u"supplier_ledger"_s, .key = u"sno"_s,
         .upload = {.name = u"supplier ledger"_s, .namespaceWord = u"supplierLedgers"_s,
                    .event = u"syncSupplierLedger"_s, .wrapperKey = u"ledger"_s},
         .download = {.name = u"supplier ledgers"_s, .path = u"/supplier-ledger/by-branchId/"_s},
         .merge = {.name = u"supplier ledger"_s, .rule = MergePlan::Rule::NewerWins},
         .push = ledgerWords(u"SupplierLedgerSyncService"_s, u"supplier_ledgers"_s, u"supplierLedgers"_s,
                             u"supplier_ledgers"_s)});
    return t;
}

PushListenerConfig customersPush()
{
    // auto makes a copy, so the change below stays in this listener's config and does not reach
    // the shared table.
    auto c = customersTable().pushListener();
    // Only the customers' listener gets this matching; the other three keep the one their table
    // gives them.
    matchServerIdElseId(c);
    return c;
}

PushListenerConfig customerLedgerPush()
{
    // Used as the table gives it: unlike the supplier ledger, this one adds no further event,
    // reader or follow-up.
    return customerLedgerTable().pushListener();
}

PushListenerConfig suppliersPush()
{
    return suppliersTable().pushListener();
}

PushListenerConfig supplierLedgerPush()
{
    // Again a copy of the table's config, extended by a second event, a reader of its own and a
    // step after each payload.
    auto c = supplierLedgerTable().pushListener();
    // Added to the event the table already has, not in place of it. This one carries its rows
    // under "accounts" and logs with its own words.
    c.events << event(u"supplierLedgerSynced"_s, u"accounts"_s,
                      {u"supplierLedgerSynced"_s, u"Syncing account with server_id: "_s,
                       u"Invalid format or no accounts found: "_s, u"Failed to process supplierLedgerSynced data: "_s});
    // Through the ledger's reader; the kind also comes as "paymentType", and a
    // row without a description keeps an empty one.
    c.reader = [](const QVariantMap& pushed, sql::Row& v) {
        // r is a working map for the model; the result goes into v, the row given to this reader
        // to fill.
        QVariantMap r = record(pushed, v, {u"server_id"_s});
        // A key that is absent and one that holds null both count as null here. With payment_type
        // absent and paymentType "Payment", r gets "Payment"; with neither, the model's reader
        // ends at "".
        if (r.value(u"payment_type"_s).isNull())
            r.insert(u"payment_type"_s, pushed.value(u"paymentType"_s));
        if (r.value(u"description"_s).isNull())
            r.insert(u"description"_s, QString());
        // Passing the values through SupplierLedger gives a pushed row the same reading as a
        // stored one. Only after both fallbacks are in r may the model be built, since it is read
        // from r alone.
        Columns::correctPushed(supplierLedger(), SupplierLedger::fromMap(r), v);
    };
    // The ledger shown re-reads once when the payload stored a row: one of its
    // supplier's, or one that may have left it (its page reads by window, so
    // what it listed before is not kept).
    c.afterPayload = [](const QList<sql::Row>& stored) {
        // The pointer can be null, so it is tested before shownSupplier() is asked. A payload that
        // stored nothing, or a ledger showing no supplier, ends here without a read. Otherwise the
        // shown supplier is fetched once for the whole payload, not once per row.
        auto* ledger = Registry::findBuilt<SupplierLedgerController>();
        if (stored.isEmpty() || !ledger || !ledger->shownSupplier())
            return;
        // A failed re-read stays in the ledger's state for its page, which keeps the rows it showed.
        ledger->keepReload(ledger->fetchLedgerBySuppler(*ledger->shownSupplier()));
    };
    return c;
}

} // namespace PartyColumns
