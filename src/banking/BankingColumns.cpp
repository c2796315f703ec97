#include "banking/BankingColumns.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/CashInHandModel.h"
#include "banking/Cents.h"
#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "sync/PushPlans.h"

using namespace Qt::StringLiterals;
using namespace PushPlans;
using K = PushValues::Kind;
using D = const Downloaded&;
using E = const QVariantMap&;

namespace BankingColumns {
namespace {

// The journal sends its amounts rounded to cents with four decimals: "250.0000".
QString fourDecimals(double amount)
{
    return QString::number(Money::fromDouble(amount).toDouble(), 'f', 4);
}

QVariant amount(D element, const char* key)
{
    return MoneyFields::serverAmount(element.map, key);
}

// A downloaded row without a branch takes the signed-in user's.
QVariant branchOrOwn(qint64 branchId)
{
    return branchId ? branchId : Session::instance().branchId();
}

// The ledger reads its numbers leniently but keeps thousands commas unreadable.
bool hasComma(const QVariant& v)
{
    return v.typeId() == QMetaType::QString && v.toString().contains(QLatin1Char(','));
}

std::optional<qint64> ledgerInteger(E map, const char* key)
{
    const QVariant v = map.value(QString::fromLatin1(key));
    return hasComma(v) ? std::nullopt : Fields::parseInt(v);
}

double ledgerReal(E map, const char* key)
{
    const QVariant v = map.value(QString::fromLatin1(key));
    return (hasComma(v) ? std::nullopt : Fields::parseDouble(v)).value_or(0.0);
}

} // namespace

const EntityColumns<BanksModel>& accounts()
{
    using M = BanksModel;
    static const EntityColumns<M> columns = {
        {.column = u"id"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.id = Fields::parseInt(v.value(u"id"_s)).value_or(0); },
         .stored = [](const M& m) -> QVariant { return m.id; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M& m, D) -> QVariant { return m.id; }},
        {.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.branchId = Fields::parseInt(v.value(u"branchId"_s)).value_or(0); },
         .stored = [](const M& m) -> QVariant { return m.branchId; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId); },
         .merged = [](const M& m, D) { return branchOrOwn(m.branchId); }},
        {.column = u"bank_name"_s, .push = K::Unchanged,
         .read = [](M& m, E v) { m.bank_name = MoneyFields::text(v, "bank_name"); },
         .stored = [](const M& m) { return Fields::bind(m.bank_name); },
         .sent = [](const M& m) -> QJsonValue { return m.bank_name.value_or(QString()); },
         .merged = [](const M& m, D) { return Fields::bind(m.bank_name); },
         .pushedValue = [](const M& m) { return orEmpty(m.bank_name); }},
        {.column = u"account_no"_s, .push = K::Unchanged,
         .read = [](M& m, E v) { m.account_no = MoneyFields::text(v, "account_no"); },
         .stored = [](const M& m) { return Fields::bind(m.account_no); },
         .sent = [](const M& m) -> QJsonValue { return m.account_no.value_or(QString()); },
         .merged = [](const M& m, D) { return Fields::bind(m.account_no); },
         .pushedValue = [](const M& m) { return orEmpty(m.account_no); }},
        {.column = u"amount"_s, .push = K::Real,
         .read = [](M& m, E v) { m.amount = Fields::toDouble(v.value(u"amount"_s)).value_or(0.0); },
         .stored = [](const M& m) -> QVariant { return m.amount; },
         .sent = [](const M& m) -> QJsonValue { return Money::fromDouble(m.amount).wireOneDecimal(); },
         .merged = [](const M&, D e) { return amount(e, "amount"); }},
        {.column = u"opening_date"_s, .push = K::Unchanged,
         .read = [](M& m, E v) { m.opening_date = MoneyFields::text(v, "opening_date"); },
         .stored = [](const M& m) { return Fields::bind(m.opening_date); },
         .sent = [](const M& m) -> QJsonValue { return m.opening_date.value_or(QString()); },
         .merged = [](const M& m, D) { return Fields::bind(m.opening_date); },
         .pushedValue = [](const M& m) { return orEmpty(m.opening_date); }},
        {.column = u"server_id"_s, .pushed = false,
         .read = [](M& m, E v) { m.server_id = MoneyFields::text(v, "server_id"); },
         .stored = [](const M& m) { return Fields::bind(m.server_id); },
         .sent = [](const M& m) -> QJsonValue { return m.server_id.value_or(QString()); }},
        {.column = u"updated_at"_s, .push = K::Unchanged,
         .read = [](M& m, E v) { m.updated_at = MoneyFields::text(v, "updated_at"); },
         .stored = [](const M& m) { return Fields::bind(m.updated_at); },
         .sent = [](const M&) -> QJsonValue { return TimeUtil::nowUtcIso(); },
         .merged = [](const M& m, D) { return Fields::bind(m.updated_at); },
         .pushedValue = [](const M& m) { return orEmpty(m.updated_at); }},
        {.column = u"is_deleted"_s, .push = K::Integer,
         .read = [](M& m, E v) { m.is_deleted = Fields::parseInt(v.value(u"is_deleted"_s)); },
         .stored = [](const M& m) { return Fields::bind(m.is_deleted); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.is_deleted.value_or(0)); },
         .merged = [](const M& m, D) -> QVariant { return m.is_deleted.value_or(0); }},
        {.column = u"sync_status"_s, .pushed = false,
         .read = [](M& m, E v) { m.sync_status = MoneyFields::text(v, "sync_status"); },
         .stored = [](const M& m) { return Fields::bind(m.sync_status); }},
    };
    return columns;
}

const EntityColumns<BankLedgerModel>& ledger()
{
    using M = BankLedgerModel;
    static const EntityColumns<M> columns = {
        {.column = u"id"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.id = ledgerInteger(v, "id").value_or(0); },
         .stored = [](const M& m) -> QVariant { return m.id; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M& m, D) -> QVariant { return m.id; }},
        {.column = u"bank_account_id"_s, .push = K::Integer, .compared = true,
         .read = [](M& m, E v) { m.bank_account_id = ledgerInteger(v, "bank_account_id"); },
         .stored = [](const M& m) { return Fields::bind(m.bank_account_id); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.bank_account_id.value_or(0)); },
         .merged = [](const M& m, D) -> QVariant { return m.bank_account_id.value_or(0); }},
        {.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.branchId = ledgerInteger(v, "branchId").value_or(0); },
         .stored = [](const M& m) -> QVariant { return m.branchId; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId); },
         .merged = [](const M& m, D) { return branchOrOwn(m.branchId); }},
        // Read back in lower case.
        {.column = u"transaction_type"_s, .compared = true,
         .read = [](M& m, E v) { m.transaction_type = MoneyFields::text(v, "transaction_type", QString()).toLower(); },
         .stored = [](const M& m) -> QVariant { return m.transaction_type; },
         .sent = [](const M& m) -> QJsonValue { return m.transaction_type; },
         .merged = [](const M& m, D) -> QVariant { return m.transaction_type; }},
        // Sent as JSON numbers.
        {.column = u"amount"_s, .push = K::Real, .compared = true,
         .read = [](M& m, E v) { m.amount = ledgerReal(v, "amount"); },
         .stored = [](const M& m) -> QVariant { return Money::fromDouble(m.amount).plain(); },
         .sent = [](const M& m) -> QJsonValue { return Cents::rounded(m.amount).value_or(0.0); },
         .merged = [](const M&, D e) { return amount(e, "amount"); }},
        {.column = u"balance"_s, .pushed = false, .compared = true,
         .read = [](M& m, E v) { m.balance = ledgerReal(v, "balance"); },
         .stored = [](const M& m) -> QVariant { return Money::fromDouble(m.balance).plain(); },
         .sent = [](const M& m) -> QJsonValue { return Cents::rounded(m.balance).value_or(0.0); },
         .merged = [](const M&, D e) { return amount(e, "balance"); }},
        {.column = u"description"_s, .compared = true,
         .read = [](M& m, E v) { m.description = MoneyFields::text(v, "description", QString()); },
         .stored = [](const M& m) -> QVariant { return m.description; },
         .sent = [](const M& m) -> QJsonValue { return m.description; },
         .merged = [](const M& m, D) -> QVariant { return m.description; }},
        {.column = u"transaction_date"_s, .compared = true,
         .read = [](M& m, E v) { m.transaction_date = MoneyFields::text(v, "transaction_date", QString()); },
         .stored = [](const M& m) -> QVariant { return m.transaction_date; },
         .sent = [](const M& m) -> QJsonValue { return m.transaction_date; },
         .merged = [](const M& m, D) -> QVariant { return m.transaction_date; }},
        {.column = u"transaction_time"_s, .compared = true,
         .read = [](M& m, E v) { m.transaction_time = MoneyFields::text(v, "transaction_time", QString()); },
         .stored = [](const M& m) -> QVariant { return m.transaction_time; },
         .sent = [](const M& m) -> QJsonValue { return m.transaction_time; },
         .merged = [](const M& m, D) -> QVariant { return m.transaction_time; }},
        {.column = u"is_deleted"_s, .push = K::Integer, .compared = true,
         .read = [](M& m, E v) { m.is_deleted = ledgerInteger(v, "is_deleted").value_or(0); },
         .stored = [](const M& m) -> QVariant { return m.is_deleted; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.is_deleted); },
         .merged = [](const M& m, D) -> QVariant { return m.is_deleted; }},
        // A download stores the server's time as it came (none: "").
        {.column = u"updated_at"_s,
         .read = [](M& m, E v) { m.updated_at = MoneyFields::text(v, "updated_at").value_or(TimeUtil::nowLocalIso()); },
         .stored = [](const M& m) -> QVariant { return m.updated_at; },
         .sent = [](const M&) -> QJsonValue { return TimeUtil::nowUtcIso(); },
         .merged = [](const M&, D e) -> QVariant { return MoneyFields::text(e.map, "updated_at", QString()); }},
        {.column = u"server_id"_s, .pushed = false,
         .read = [](M& m, E v) { m.server_id = MoneyFields::text(v, "server_id"); },
         .stored = [](const M& m) { return Fields::bind(m.server_id); },
         .sent = [](const M& m) -> QJsonValue { return m.server_id.value_or(QString()); }},
        {.column = u"sync_status"_s, .pushed = false,
         .read = [](M& m, E v) { m.sync_status = MoneyFields::text(v, "sync_status", u"pending"_s); },
         .stored = [](const M& m) -> QVariant { return m.sync_status; }},
    };
    return columns;
}

const EntityColumns<TransactionModel>& transactions()
{
    using M = TransactionModel;
    const auto integer = [](E v, const char* key) { return Fields::parseInt(v.value(QLatin1String(key))).value_or(0); };
    const auto real = [](E v, const char* key) { return Fields::parseDouble(v.value(QLatin1String(key))).value_or(0.0); };
    const auto text = [](E v, const char* key) { return MoneyFields::text(v, key, QString()); };
    // A text, "" when a row has none, written as read.
    const auto textColumn = [](const QString& column, QString M::*field) {
        return EntityColumn<M>{
            .column = column,
            .read = [column, field](M& m, E v) { m.*field = Fields::toText(v.value(column)).value_or(QString()); },
            .stored = [field](const M& m) -> QVariant { return m.*field; },
            .sent = [field](const M& m) -> QJsonValue { return m.*field; },
            .merged = [field](const M& m, D) -> QVariant { return m.*field; },
            .pushedValue = [field](const M& m) -> QVariant { return m.*field; }};
    };
    static const EntityColumns<M> columns = {
        // The local id becomes the server's.
        {.column = u"id"_s, .pushed = false,
         .read = [integer](M& m, E v) { m.id = integer(v, "id"); },
         .stored = [](const M& m) -> QVariant { return m.id; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M& m, D) -> QVariant { return m.id; }},
        textColumn(u"type"_s, &M::type),
        {.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true,
         .read = [integer](M& m, E v) { m.branchId = integer(v, "branchId"); },
         .stored = [](const M& m) -> QVariant { return m.branchId; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId); },
         .merged = [](const M& m, D) { return branchOrOwn(m.branchId); }},
        textColumn(u"entity_type"_s, &M::entity_type),
        textColumn(u"entity_name"_s, &M::entity_name),
        {.column = u"cash_in"_s,
         .read = [real](M& m, E v) { m.cash_in = real(v, "cash_in"); },
         .stored = [](const M& m) -> QVariant { return m.cash_in; },
         .sent = [](const M& m) -> QJsonValue { return fourDecimals(m.cash_in); },
         .merged = [](const M&, D e) { return amount(e, "cash_in"); },
         .pushedValue = [](const M& m) -> QVariant { return m.cash_in; }},
        {.column = u"cash_out"_s,
         .read = [real](M& m, E v) { m.cash_out = real(v, "cash_out"); },
         .stored = [](const M& m) -> QVariant { return m.cash_out; },
         .sent = [](const M& m) -> QJsonValue { return fourDecimals(m.cash_out); },
         .merged = [](const M&, D e) { return amount(e, "cash_out"); },
         .pushedValue = [](const M& m) -> QVariant { return m.cash_out; }},
        textColumn(u"date"_s, &M::date),
        textColumn(u"shopId"_s, &M::shopId),
        {.column = u"is_deleted"_s,
         .read = [integer](M& m, E v) { m.is_deleted = integer(v, "is_deleted"); },
         .stored = [](const M& m) -> QVariant { return m.is_deleted; },
         .sent = [](const M& m) -> QJsonValue { return m.is_deleted; },
         .merged = [](const M& m, D) -> QVariant { return m.is_deleted; },
         .pushedValue = [](const M& m) -> QVariant { return m.is_deleted; }},
        {.column = u"updated_at"_s,
         .read = [text](M& m, E v) { m.updated_at = text(v, "updated_at"); },
         .stored = [](const M& m) -> QVariant { return m.updated_at; },
         .sent = [](const M&) -> QJsonValue { return TimeUtil::nowUtcIso(); },
         .merged = [](const M& m, D) -> QVariant { return m.updated_at; },
         .pushedValue = [](const M& m) -> QVariant { return m.updated_at; }},
        {.column = u"server_id"_s, .pushed = false,
         .read = [text](M& m, E v) { m.server_id = text(v, "server_id"); },
         .stored = [](const M& m) -> QVariant { return m.server_id; },
         .sent = [](const M& m) -> QJsonValue { return m.server_id; }},
        {.column = u"sync_status"_s, .pushed = false,
         .read = [](M& m, E v) { m.sync_status = MoneyFields::text(v, "sync_status", u"pending"_s); },
         .stored = [](const M& m) -> QVariant { return m.sync_status; }},
    };
    return columns;
}

const EntityColumns<CashFlowModel>& cashFlow()
{
    using M = CashFlowModel;
    const auto integer = [](E v, const char* key) { return Fields::parseInt(v.value(QLatin1String(key))).value_or(0); };
    const auto real = [](E v, const char* key) { return Fields::parseDouble(v.value(QLatin1String(key))).value_or(0.0); };
    // A text, "" when a row has none, written as read.
    const auto textColumn = [](const char* column, QString M::*field, bool merged = true) {
        EntityColumn<M> c{
            .column = QLatin1String(column),
            .read = [column, field](M& m, E v) { m.*field = MoneyFields::text(v, column, QString()); },
            .sent = [field](const M& m) -> QJsonValue { return m.*field; }};
        if (merged)
            c.merged = [field](const M& m, D) -> QVariant { return m.*field; };
        return c;
    };
    // An amount sent with one decimal at least; a download's is the server's, in cents.
    const auto amountColumn = [real](const char* column, double M::*field) {
        return EntityColumn<M>{
            .column = QLatin1String(column),
            .read = [real, column, field](M& m, E v) { m.*field = real(v, column); },
            .sent = [field](const M& m) -> QJsonValue { return Money::fromDouble(m.*field).wireOneDecimal(); },
            .merged = [column](const M&, D e) { return amount(e, column); }};
    };
    static const EntityColumns<M> columns = {
        {.column = u"id"_s, .keptOnUpdate = true,
         .read = [integer](M& m, E v) { m.id = integer(v, "id"); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M& m, D) -> QVariant { return m.id; }},
        {.column = u"branchId"_s, .keptOnUpdate = true,
         .read = [integer](M& m, E v) { m.branchId = integer(v, "branchId"); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId); },
         .merged = [](const M& m, D) { return branchOrOwn(m.branchId); }},
        amountColumn("cash_in_hand", &M::cash_in_hand),
        textColumn("description", &M::description),
        amountColumn("cash_in", &M::cash_in),
        amountColumn("cash_out", &M::cash_out),
        textColumn("date", &M::date),
        textColumn("time", &M::time),
        textColumn("server_id", &M::server_id, false),
        textColumn("updated_at", &M::updated_at),
        {.column = u"is_deleted"_s,
         .read = [integer](M& m, E v) { m.is_deleted = integer(v, "is_deleted"); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.is_deleted); },
         .merged = [](const M& m, D) -> QVariant { return m.is_deleted; }},
        {.column = u"sync_status"_s,
         .read = [](M& m, E v) { m.sync_status = MoneyFields::text(v, "sync_status", u"pending"_s); }},
    };
    return columns;
}

const SyncTable& cashFlowTable()
{
    // Of the rows sharing a server id, only the one the lookup matched changes.
    static const SyncTable t = SyncTable::of(
        &cashFlow,
        {.table = u"cash_flow"_s,
         .upload = {.name = u"cash flow"_s, .namespaceWord = u"cashflow"_s, .event = u"syncCashFlow"_s,
                    .wrapperKey = u"cash_flow"_s},
         .download = {.name = u"cash flows"_s, .path = u"/cashflow/by-branchId/"_s},
         .merge = {.name = u"cash flow"_s, .rule = MergePlan::Rule::NewerWins,
                   .onDeleted = MergePlan::Deleted::MarkLocal, .matchOneRow = true}});
    return t;
}

const SyncTable& cashInHandTable()
{
    static const SyncTable t{
        .table = u"cash_in_hand"_s,
        .key = u"server_id"_s,
        .upload = {.name = u"cash in hand"_s, .namespaceWord = u"cashinhand"_s, .event = u"syncCashInHand"_s,
                   .wrapperKey = u"entries"_s, .updatedAtColumn = {}}, // the table has none
        .download = {.name = u"cash in hand"_s, .path = u"/cash-in-hand/by-branchId/"_s,
                     .data = DownloadPlan::Data::Any},
        .toPayload = [](const sql::Row& row) {
            const CashInHandModel m = CashInHandModel::fromMap(row);
            return OrderedJson{{u"server_id"_s, m.server_id},
                               {u"branchId"_s, QString::number(m.branchId)},
                               {u"cash_in_hand"_s, Money::fromDouble(m.cash_in_hand).wireOneDecimal()},
                               {u"updated_at"_s, TimeUtil::nowLocalIso()}};
        }};
    return t;
}

const SyncTable& accountsTable()
{
    static const SyncTable t = SyncTable::of(
        &accounts,
        {.table = u"bank_accounts"_s,
         .upload = {.name = u"bank account"_s, .namespaceWord = u"banking"_s, .event = u"syncBankAccount"_s,
                    .wrapperKey = u"account"_s},
         .download = {.name = u"banks"_s, .path = u"/bank-accounts/get-bank-by-branch/"_s},
         .merge = {.name = u"bank"_s, .rule = MergePlan::Rule::NewerWins, .onDeleted = MergePlan::Deleted::MarkLocal},
         .push = {.service = u"BankAccountSyncService"_s, .tag = u"BankAccountSync"_s, .event = u"bankAccountSynced"_s,
                  .payloadKey = u"accounts"_s, .rowLine = u"Syncing bank account with server_id: "_s,
                  .invalid = u"Invalid format or no accounts found: "_s,
                  .failure = u"Failed to process bankAccountSynced data: "_s,
                  .skip = u"❌ No server_id, skipping record"_s, .update = u"✅ Updated bank account for server_id="_s,
                  .insert = u"✅ Inserted bank account for server_id="_s},
         .pushRead = SyncTable::PushRead::Values});
    return t;
}

const SyncTable& ledgerTable()
{
    static const SyncTable t = SyncTable::of(
        &ledger,
        {.table = u"bank_ledger"_s,
         .upload = {.name = u"bank ledger"_s, .namespaceWord = u"bankLedgers"_s, .event = u"syncBankLedger"_s,
                    .wrapperKey = u"ledger"_s, .replyTimeoutMs = 10000},
         .download = {.name = u"bank ledgers"_s, .path = u"/bank-ledger/bankLedger-by-branch/"_s},
         .merge = {.name = u"bank ledger"_s, .rule = MergePlan::Rule::ChangedOrNewer,
                   .onDeleted = MergePlan::Deleted::StoreFlag, .compareIgnoringCase = {u"transaction_type"_s},
                   .matchOneRow = true, .preferColumn = u"id"_s},
         .push = {.service = u"BankAccountLedgerSyncService"_s, .tag = u"bankLedgers"_s, .event = u"bankLedgers"_s,
                  .payloadKey = u"bankLedgers"_s, .rowLine = u"Syncing ledger entry with server_id: "_s,
                  .invalid = u"Invalid format or no ledger entries found: "_s,
                  .failure = u"Failed to process bankLedgers data: "_s,
                  .skip = u"❌ No server_id, skipping ledger record"_s, .update = u"✅ Updated ledger record server_id="_s,
                  .insert = u"✅ Inserted ledger record server_id="_s}});
    return t;
}

const SyncTable& transactionsTable()
{
    static const SyncTable t = SyncTable::of(
        &transactions,
        {.table = u"transections"_s,
         .upload = {.name = u"transection"_s, .namespaceWord = u"transection"_s, .event = u"syncTransection"_s,
                    .wrapperKey = u"transection"_s},
         .download = {.name = u"transactions"_s, .path = u"/transactions/by-branchId/"_s},
         .merge = {.name = u"transection"_s, .rule = MergePlan::Rule::NewerWins},
         .push = {.service = u"TransectionSyncService"_s, .tag = u"transections"_s, .event = u"transection"_s,
                  .payloadKey = u"transections"_s, .rowLine = u"Syncing transaction with id: "_s,
                  .invalid = u"Invalid format or no transaction data found: "_s,
                  .failure = u"Failed to process transaction data: "_s, .skip = u"❌ No id, skipping transaction record"_s,
                  .update = u"✅ Updated transaction record id="_s, .insert = u"✅ Inserted transaction record id="_s},
         // Every value through the journal's own reader.
         .pushRead = SyncTable::PushRead::Pushed});
    return t;
}

PushListenerConfig accountsPush()
{
    auto c = accountsTable().pushListener();
    c.afterWrite = [](const sql::Row& stored) {
        if (auto* banks = Registry::findBuilt<BankController>())
            banks->applyPushedAccount(BanksModel::fromMap(stored));
    };
    return c;
}

PushListenerConfig ledgerPush()
{
    auto c = ledgerTable().pushListener();
    c.prefersOwnId = true;
    c.afterWrite = [](const sql::Row& stored) {
        if (auto* l = Registry::findBuilt<BankLedgerController>())
            l->applyPushedLedger(BankLedgerModel::fromJson(stored));
    };
    return c;
}

PushListenerConfig transactionsPush()
{
    auto c = transactionsTable().pushListener();
    matchId(c);
    return c;
}

} // namespace BankingColumns
