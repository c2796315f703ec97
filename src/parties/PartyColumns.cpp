#include "parties/PartyColumns.h"

#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "core/TimeUtil.h"
#include "parties/SupplierLedgerController.h"
#include "sync/PushPlans.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace PartyFields;
using namespace PushPlans;
using K = PushValues::Kind;
using D = const Downloaded&;

namespace PartyColumns {
namespace {

QVariant amount(const Downloaded& element, const char* key)
{
    return MoneyFields::serverAmount(element.map, key);
}

using R = const sql::RowView&;

// Gives a ledger column its row reader (the column's own value into the
// model's field) and its upload value.
template <class M, class Read, class Send>
EntityColumn<M> io(EntityColumn<M> c, Read read, Send send)
{
    c = Columns::readingValue(c, read);
    c.sent = send;
    return c;
}

// A whole number, 0 when missing, sent as text.
template <class M, class F>
EntityColumn<M> whole(EntityColumn<M> c, F field)
{
    return io(
        c, [field](M& m, const QVariant& v) { m.*field = Fields::parseInt(v).value_or(0); },
        [field](const M& m) -> QJsonValue { return QString::number(m.*field); });
}

// A whole number or nothing, sent as text ("null").
template <class M, class F>
EntityColumn<M> maybeWhole(EntityColumn<M> c, F field)
{
    return io(
        c, [field](M& m, const QVariant& v) { m.*field = Fields::parseInt(v); },
        [field](const M& m) -> QJsonValue { return Fields::intText(m.*field); });
}

// A text, "" when missing.
template <class M, class F>
EntityColumn<M> text(EntityColumn<M> c, F field)
{
    return io(
        c, [field](M& m, const QVariant& v) { m.*field = Fields::toText(v).value_or(QString()); },
        [field](const M& m) -> QJsonValue { return m.*field; });
}

// A ledger amount, sent with two decimals; a download's is the server's, in cents.
template <class M, class F>
EntityColumn<M> ledgerAmount(const char* column, PushValues::Kind push, F field)
{
    EntityColumn<M> c{.column = QString::fromLatin1(column), .push = push,
                      .merged = [column](const M&, D e) { return amount(e, column); }};
    return io(
        c, [field](M& m, const QVariant& v) { m.*field = Fields::parseDouble(v).value_or(0.0); },
        [field](const M& m) -> QJsonValue { return Fields::moneyText(m.*field); });
}

// The stored kind, else the one sent as "paymentType", else "".
template <class M>
void readPaymentType(M& m, R v)
{
    const auto stored = Fields::toText(v.value("payment_type"));
    const auto sent = Fields::toText(v.value("paymentType"));
    m.payment_type = stored.value_or(sent.value_or(QString()));
}

template <class M>
QJsonValue sentNow(const M&)
{
    return TimeUtil::nowUtcIso();
}

template <class M>
EntityColumn<M> syncStatus()
{
    return {.column = u"sync_status"_s, .pushed = false, .readRow = [](M& m, R v) {
                m.sync_status = Fields::toText(v.value("sync_status")).value_or(u"pending"_s);
            }};
}

} // namespace

const EntityColumns<CustomerModel>& customers()
{
    using M = CustomerModel;
    using E = const QVariantMap&;
    static const EntityColumns<M> columns = {
        {.column = u"id"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.id = Fields::parseInt(v.value(u"id"_s)).value_or(0); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M&, D e) { return Fields::bind(Fields::parseInt(e.value(u"id"_s))); }},
        {.column = u"name"_s,
         .read = [](M& m, E v) { m.name = MoneyFields::text(v, "name"); },
         .sent = [](const M& m) { return textOrNull(m.name); },
         .merged = [](const M& m, D) -> QVariant { return m.name.value_or(QString()); }},
        {.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.branchId = Fields::parseInt(v.value(u"branchId"_s)).value_or(0); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId); },
         .merged = [](const M&, D e) { return Fields::bind(Fields::parseInt(e.value(u"branchId"_s))); }},
        // Also read under "Phone", the key it is sent under.
        {.column = u"phone"_s, .key = u"Phone"_s,
         .read = [](M& m, E v) {
             m.phone = MoneyFields::text(v, "phone");
             if (!m.phone)
                 m.phone = MoneyFields::text(v, "Phone");
         },
         .sent = [](const M& m) { return textOrNull(m.phone); },
         .merged = [](const M& m, D) -> QVariant { return m.phone.value_or(QString()); }},
        {.column = u"address"_s,
         .read = [](M& m, E v) { m.address = MoneyFields::text(v, "address"); },
         .sent = [](const M& m) { return textOrNull(m.address); },
         .merged = [](const M& m, D) -> QVariant { return m.address.value_or(QString()); }},
        {.column = u"balance"_s, .push = K::Real,
         .read = [](M& m, E v) { m.balance = Fields::parseDouble(v.value(u"balance"_s)).value_or(0.0); },
         .sent = [](const M& m) -> QJsonValue { return Fields::moneyText(m.balance); },
         .merged = [](const M&, D e) { return amount(e, "balance"); }},
        {.column = u"is_deleted"_s, .push = K::Integer,
         .read = [](M& m, E v) { m.is_deleted = Fields::parseInt(v.value(u"is_deleted"_s)).value_or(0); },
         .sent = [](const M& m) -> QJsonValue { return m.is_deleted; },
         .merged = [](const M& m, D) -> QVariant { return m.is_deleted; }},
        {.column = u"updated_at"_s,
         .read = [](M& m, E v) { m.updated_at = MoneyFields::text(v, "updated_at").value_or(TimeUtil::nowLocalIso()); },
         .sent = [](const M& m) -> QJsonValue { return m.updated_at.isEmpty() ? TimeUtil::nowUtcIso() : m.updated_at; },
         .merged = [](const M& m, D) -> QVariant { return m.updated_at; }},
        {.column = u"server_id"_s, .pushed = false,
         .read = [](M& m, E v) { m.server_id = MoneyFields::text(v, "server_id"); },
         .sent = [](const M& m) { return textOrNull(m.server_id); }},
        {.column = u"sync_status"_s, .pushed = false,
         .read = [](M& m, E v) { m.sync_status = MoneyFields::text(v, "sync_status", u"pending"_s); }},
    };
    return columns;
}

const EntityColumns<SupplierModel>& suppliers()
{
    using M = SupplierModel;
    using E = const QVariantMap&;
    static const EntityColumns<M> columns = {
        // The local id is the server's: an update writes it too.
        {.column = u"id"_s, .pushed = false,
         .read = [](M& m, E v) { m.id = Fields::parseInt(v.value(u"id"_s)).value_or(0); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M& m, D) -> QVariant { return m.id; }},
        {.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.branchId = Fields::parseInt(v.value(u"branchId"_s)); },
         .sent = [](const M& m) -> QJsonValue { return Fields::intText(m.branchId); },
         .merged = [](const M& m, D) { return Fields::bind(m.branchId); }},
        {.column = u"name"_s, .push = K::Unchanged,
         .read = [](M& m, E v) { m.name = MoneyFields::text(v, "name", QString()); },
         .sent = [](const M& m) -> QJsonValue { return m.name; },
         .merged = [](const M& m, D) -> QVariant { return m.name; },
         .pushedValue = [](const M& m) -> QVariant { return m.name; }},
        {.column = u"phone"_s, .push = K::Unchanged,
         .read = [](M& m, E v) { m.phone = MoneyFields::text(v, "phone"); },
         .sent = [](const M& m) -> QJsonValue { return m.phone.value_or(QString()); },
         .merged = [](const M& m, D) { return Fields::bind(m.phone); },
         .pushedValue = [](const M& m) { return Fields::bind(m.phone); }},
        {.column = u"address"_s, .push = K::Unchanged,
         .read = [](M& m, E v) { m.address = MoneyFields::text(v, "address"); },
         .sent = [](const M& m) -> QJsonValue { return m.address.value_or(QString()); },
         .merged = [](const M& m, D) { return Fields::bind(m.address); },
         .pushedValue = [](const M& m) { return Fields::bind(m.address); }},
        {.column = u"balance"_s, .push = K::Real,
         .read = [](M& m, E v) { m.balance = Fields::parseDouble(v.value(u"balance"_s)).value_or(0.0); },
         .sent = [](const M& m) -> QJsonValue { return Money::fromDouble(m.balance).wireOneDecimal(); },
         .merged = [](const M&, D e) { return amount(e, "balance"); }},
        {.column = u"is_deleted"_s, .push = K::Integer,
         .read = [](M& m, E v) { m.is_deleted = Fields::parseInt(v.value(u"is_deleted"_s)); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.is_deleted.value_or(0)); },
         .merged = [](const M& m, D) -> QVariant { return m.is_deleted.value_or(0); }},
        {.column = u"updated_at"_s, .push = K::Unchanged,
         .read = [](M& m, E v) { m.updated_at = MoneyFields::text(v, "updated_at"); },
         .sent = [](const M&) -> QJsonValue { return TimeUtil::nowUtcIso(); },
         .merged = [](const M& m, D) -> QVariant { return m.updated_at.value_or(TimeUtil::nowLocalIso()); },
         .pushedValue = [](const M& m) { return orEmpty(m.updated_at); }},
        {.column = u"server_id"_s, .pushed = false,
         .read = [](M& m, E v) { m.server_id = MoneyFields::text(v, "server_id"); },
         .sent = [](const M& m) -> QJsonValue { return m.server_id.value_or(QString()); }},
        {.column = u"sync_status"_s, .pushed = false,
         .read = [](M& m, E v) { m.sync_status = MoneyFields::text(v, "sync_status"); }},
    };
    return columns;
}

// The ledgers' models read their rows through these lists too, a statement's
// rows without a map each; the upload keys follow the lists' order.
const EntityColumns<CustomerLedgerModel>& customerLedger()
{
    using M = CustomerLedgerModel;
    static const EntityColumns<M> columns = {
        whole<M>({.column = u"sno"_s, .push = K::IntegerOrNull, .keptOnUpdate = true,
                  .merged = [](const M& m, D) -> QVariant { return m.sno; }},
                 &M::sno),
        maybeWhole<M>({.column = u"ino"_s, .push = K::IntegerOrNull, .keptOnUpdate = true,
                       .merged = [](const M& m, D) { return Fields::bind(m.ino); }},
                      &M::ino),
        {.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true,
         .readRow = [](M& m, R v) { m.branchId = Fields::parseInt(v.value("branchId")); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId.value_or(0)); },
         .merged = [](const M& m, D) -> QVariant { return m.branchId.value_or(0); }},
        whole<M>({.column = u"customer_id"_s, .push = K::Integer,
                  .merged = [](const M& m, D) -> QVariant { return m.customer_id; }},
                 &M::customer_id),
        ledgerAmount<M>("sales", K::Real, &M::sales),
        ledgerAmount<M>("payment", K::Real, &M::payment),
        ledgerAmount<M>("return_amount", K::Real, &M::return_amount),
        ledgerAmount<M>("balance", K::Real, &M::balance),
        {.column = u"payment_type"_s, .key = u"paymentType"_s, .push = K::TextOrNull,
         .readRow = &readPaymentType<M>,
         .sent = [](const M& m) -> QJsonValue { return m.payment_type; },
         .merged = [](const M& m, D) -> QVariant { return m.payment_type; }},
        text<M>({.column = u"description"_s, .pushed = false, .keptOnUpdate = true,
                 .merged = [](const M& m, D) -> QVariant { return m.description; }},
                &M::description),
        text<M>({.column = u"date"_s, .push = K::TextOrNull, .merged = [](const M& m, D) -> QVariant { return m.date; }},
                &M::date),
        text<M>({.column = u"time"_s, .push = K::TextOrNull, .merged = [](const M& m, D) -> QVariant { return m.time; }},
                &M::time),
        {.column = u"is_deleted"_s, .push = K::Integer,
         .readRow = [](M& m, R v) { m.is_deleted = Fields::parseInt(v.value("is_deleted")).value_or(0); },
         .sent = [](const M& m) -> QJsonValue { return m.is_deleted; },
         .merged = [](const M& m, D) -> QVariant { return m.is_deleted; }},
        {.column = u"updated_at"_s,
         .readRow = [](M& m, R v) { m.updated_at = Fields::toText(v.value("updated_at")).value_or(TimeUtil::nowLocalIso()); },
         .sent = &sentNow<M>,
         .merged = [](const M& m, D) -> QVariant { return m.updated_at; }},
        {.column = u"server_id"_s, .pushed = false,
         .readRow = [](M& m, R v) { m.server_id = Fields::toText(v.value("server_id")); },
         .sent = [](const M& m) { return textOrNull(m.server_id); }},
        syncStatus<M>(),
    };
    return columns;
}

const EntityColumns<SupplierLedger>& supplierLedger()
{
    using M = SupplierLedger;
    // Written alike from a download and a push.
    const auto alike = [](EntityColumn<M> c, const std::function<QVariant(const M&)>& value) {
        c.merged = [value](const M& m, D) { return value(m); };
        c.pushedValue = value;
        return c;
    };
    // Pushed as the ledger reads it.
    const auto money = [](const char* column, auto field) {
        EntityColumn<M> c = ledgerAmount<M>(column, K::Unchanged, field);
        c.pushedValue = [field](const M& m) -> QVariant { return m.*field; };
        return c;
    };
    static const EntityColumns<M> columns = {
        alike(whole<M>({.column = u"sno"_s, .push = K::Unchanged, .insertOnly = true, .keptOnUpdate = true}, &M::sno),
              [](const M& m) -> QVariant { return m.sno; }),
        alike(maybeWhole<M>({.column = u"ino"_s, .push = K::Unchanged}, &M::ino),
              [](const M& m) -> QVariant { return Fields::bind(m.ino); }),
        maybeWhole<M>({.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true,
                       .merged = [](const M& m, D) { return Fields::bind(m.branchId); }},
                      &M::branchId),
        alike(maybeWhole<M>({.column = u"supplier_id"_s, .push = K::Unchanged}, &M::supplier_id),
              [](const M& m) -> QVariant { return Fields::bind(m.supplier_id); }),
        money("purchase", &M::purchase),
        money("payment", &M::payment),
        money("return_amount", &M::return_amount),
        money("balance", &M::balance),
        alike({.column = u"payment_type"_s, .key = u"paymentType"_s, .push = K::Unchanged,
               .readRow = &readPaymentType<M>, .sent = [](const M& m) -> QJsonValue { return m.payment_type; }},
              [](const M& m) -> QVariant { return m.payment_type; }),
        alike(text<M>({.column = u"description"_s, .push = K::Unchanged, .keptOnUpdate = true}, &M::description),
              [](const M& m) -> QVariant { return m.description; }),
        alike(text<M>({.column = u"date"_s, .push = K::Unchanged}, &M::date),
              [](const M& m) -> QVariant { return m.date; }),
        alike(text<M>({.column = u"time"_s, .push = K::Unchanged}, &M::time),
              [](const M& m) -> QVariant { return m.time; }),
        alike({.column = u"is_deleted"_s, .push = K::Unchanged,
               .readRow = [](M& m, R v) { m.is_deleted = Fields::parseInt(v.value("is_deleted")).value_or(0); },
               .sent = [](const M& m) -> QJsonValue { return m.is_deleted; }},
              [](const M& m) -> QVariant { return m.is_deleted; }),
        alike({.column = u"updated_at"_s, .push = K::Unchanged,
               .readRow = [](M& m, R v) { m.updated_at = Fields::toText(v.value("updated_at")).value_or(QString()); },
               .sent = &sentNow<M>},
              [](const M& m) -> QVariant { return m.updated_at; }),
        {.column = u"server_id"_s, .pushed = false,
         .readRow = [](M& m, R v) { m.server_id = Fields::toText(v.value("server_id")); },
         .sent = [](const M& m) -> QJsonValue { return m.server_id.value_or(QString()); }},
        syncStatus<M>(),
    };
    return columns;
}

namespace {

// A party ledger's listener words: the ledger lines, under its own service, tag, event and key.
PushPlans::Listening ledgerWords(const QString& service, const QString& tag, const QString& event,
                                 const QString& payloadKey)
{
    return {.service = service, .tag = tag, .event = event, .payloadKey = payloadKey,
            .rowLine = u"Syncing ledger with server_id: "_s, .invalid = u"Invalid format or no ledger data found: "_s,
            .failure = u"Failed to process ledger data: "_s, .skip = u"❌ No server_id, skipping ledger record"_s,
            .update = u"✅ Updated ledger record server_id="_s, .insert = u"✅ Inserted ledger record server_id="_s};
}

// A party's listener words, naming the party ("customer").
PushPlans::Listening partyWords(const QString& service, const QString& tag, const QString& party)
{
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
    auto c = customersTable().pushListener();
    matchServerIdElseId(c);
    return c;
}

PushListenerConfig customerLedgerPush()
{
    return customerLedgerTable().pushListener();
}

PushListenerConfig suppliersPush()
{
    return suppliersTable().pushListener();
}

PushListenerConfig supplierLedgerPush()
{
    auto c = supplierLedgerTable().pushListener();
    c.events << event(u"supplierLedgerSynced"_s, u"accounts"_s,
                      {u"supplierLedgerSynced"_s, u"Syncing account with server_id: "_s,
                       u"Invalid format or no accounts found: "_s, u"Failed to process supplierLedgerSynced data: "_s});
    // Through the ledger's reader; the kind also comes as "paymentType", and a
    // row without a description keeps an empty one.
    c.reader = [](const QVariantMap& pushed, sql::Row& v) {
        QVariantMap r = record(pushed, v, {u"server_id"_s});
        if (r.value(u"payment_type"_s).isNull())
            r.insert(u"payment_type"_s, pushed.value(u"paymentType"_s));
        if (r.value(u"description"_s).isNull())
            r.insert(u"description"_s, QString());
        Columns::correctPushed(supplierLedger(), SupplierLedger::fromMap(r), v);
    };
    // The ledger shown re-reads once when the payload stored a row: one of its
    // supplier's, or one that may have left it (its page reads by window, so
    // what it listed before is not kept).
    c.afterPayload = [](const QList<sql::Row>& stored) {
        auto* ledger = Registry::findBuilt<SupplierLedgerController>();
        if (stored.isEmpty() || !ledger || !ledger->shownSupplier())
            return;
        // A failed re-read stays in the ledger's state for its page, which keeps the rows it showed.
        ledger->keepReload(ledger->fetchLedgerBySuppler(*ledger->shownSupplier()));
    };
    return c;
}

} // namespace PartyColumns
