/*
 * Describes the banking tables to the sync code. The column lists say how each model field is
 * read, stored, compared, merged and sent; the SyncTable objects join such a list to the names and
 * rules of its upload, download, merge and push. cash_in_hand has no column list and builds its
 * payload by hand. The push functions take a listener config from a table and adjust it, two of
 * them adding a hook that passes the stored row on to a controller that is already built.
 */
#include "banking/BankingColumns.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/CashInHandModel.h"
#include "banking/MoneyFields.h"
#include "core/Fields.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/TimeUtil.h"
#include "sync/MemberColumn.h"
#include "sync/PushPlans.h"

using namespace Qt::StringLiterals;
using namespace PushPlans;
using K = PushValues::Kind;
using D = const Downloaded&;
using E = const QVariantMap&;

namespace BankingColumns {
namespace {

using V = const QVariant&;
using Columns::member;
using Columns::Stored;
using Columns::Merged;
using Columns::Pushed;

// The journal sends its amounts rounded to cents with four decimals: "250.0000".
QString fourDecimals(double amount)
{
    // Rounding comes before formatting, so the last two digits are always zeros: 12.346 goes out
    // as "12.3500".
    return QString::number(Money::fromDouble(amount).toDouble(), 'f', 4);
}

// A download's amount is the server's, in cents.
auto serverAmount(const char* key)
{
    // Reads the raw downloaded map, not the model, so a fallback the model's reader put in is not
    // taken for the server's amount. The lambda keeps the bare pointer, so key must outlive the
    // column lists; the callers pass string literals.
    return [key](const auto&, D element) -> QVariant { return MoneyFields::serverAmount(element.map, key); };
}

// A downloaded row without a branch takes the signed-in user's.
QVariant branchOrOwn(qint64 branchId)
{
    // A branchId of 0 counts as none. The session is asked at the moment of the merge, so a later
    // sign-in to another branch is followed.
    return branchId ? branchId : Session::instance().branchId();
}

const auto ownBranch = [](const auto& m, D) { return branchOrOwn(m.branchId); };
// A row goes up stamped with the time of sending.
const auto sentNow = [](const auto&) -> QJsonValue { return TimeUtil::nowUtcIso(); };

// How the columns' values read, and how they are sent.
const auto text = [](V v) { return Fields::toText(v); };
// The fallback is captured by value because the reader lives on in a static list after the call
// that made it.
const auto textOr = [](const QString& fallback) { return [fallback](V v) { return Fields::toText(v).value_or(fallback); }; };
// Missing or unreadable numbers become 0 here and in the next reader; a column that must tell
// "none" from 0 needs a reader that keeps the optional, as is_deleted has in accounts().
const auto integer = [](V v) { return Fields::parseInt(v).value_or(0); };
const auto real = [](V v) { return Fields::parseDouble(v).value_or(0.0); };
const auto asIs = [](const auto& v) { return v; };
const auto number = [](qint64 v) { return QString::number(v); };
const auto orEmpty = [](const std::optional<QString>& v) { return v.value_or(QString()); };
// Goes out as text with a decimal even for whole amounts: 250 becomes "250.0".
const auto oneDecimal = [](double v) { return Money::fromDouble(v).wireOneDecimal(); };

// The ledger reads its numbers leniently but keeps thousands commas unreadable.
bool hasComma(V v)
{
    // Only a string can hold a comma; a value that arrives as a number passes straight on to the
    // parser.
    return v.typeId() == QMetaType::QString && v.toString().contains(QLatin1Char(','));
}

// The text "1,250" reads as no value here and as 0.0 in ledgerReal, without reaching the Fields
// parsers, while "1250" is parsed as usual.
const auto ledgerInteger = [](V v) { return hasComma(v) ? std::nullopt : Fields::parseInt(v); };
const auto ledgerReal = [](V v) { return (hasComma(v) ? std::nullopt : Fields::parseDouble(v)).value_or(0.0); };

} // namespace

// Columns of a bank account. In this list and the ones below, a column has either the Merged flag
// or a .merged function of its own, not both; server_id and sync_status have neither. id and
// branchId are kept on update, so an account already stored stays under its local id when a
// download changes it.
const EntityColumns<BanksModel>& accounts()
{
    using M = BanksModel;
    // A text a push writes "" for when the row has none.
    const auto pushedText = [](EntityColumn<M> c, std::optional<QString> M::*field) {
        // The field pointer is captured by value, since the column outlives this helper. The null
        // text is replaced here as well as in orEmpty, because a push takes its value from
        // pushedValue.
        c.pushedValue = [field](const M& m) { return PushPlans::orEmpty(m.*field); };
        return member(c, field, text, orEmpty, Stored | Merged);
    };
    // Built once, at the first call, and shared from then on. Anything that changes with time or
    // sign-in, such as sentNow and ownBranch, must therefore stay a lambda that runs per row; a
    // plain value would be frozen in the list.
    static const EntityColumns<M> columns = {
        member<M>({.column = u"id"_s, .pushed = false, .keptOnUpdate = true}, &M::id, integer, number,
                  Stored | Merged),
        member<M>({.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true, .merged = ownBranch}, &M::branchId,
                  integer, number, Stored),
        pushedText({.column = u"bank_name"_s, .push = K::Unchanged}, &M::bank_name),
        pushedText({.column = u"account_no"_s, .push = K::Unchanged}, &M::account_no),
        member<M>({.column = u"amount"_s, .push = K::Real, .merged = serverAmount("amount")}, &M::amount,
                  [](V v) { return Fields::toDouble(v).value_or(0.0); }, oneDecimal, Stored),
        pushedText({.column = u"opening_date"_s, .push = K::Unchanged}, &M::opening_date),
        member<M>({.column = u"server_id"_s, .pushed = false}, &M::server_id, text, orEmpty, Stored),
        pushedText({.column = u"updated_at"_s, .push = K::Unchanged, .sent = sentNow}, &M::updated_at),
        // None is sent and merged as 0.
        member<M>({.column = u"is_deleted"_s, .push = K::Integer,
                   .sent = [](const M& m) -> QJsonValue { return QString::number(m.is_deleted.value_or(0)); },
                   .merged = [](const M& m, D) -> QVariant { return m.is_deleted.value_or(0); }},
                  &M::is_deleted, [](V v) { return Fields::parseInt(v); }, nullptr, Stored),
        member<M>({.column = u"sync_status"_s, .pushed = false}, &M::sync_status, text, nullptr, Stored),
    };
    // Returning a reference is fine because the static list lives until the program ends; callers
    // share it and can't change it.
    return columns;
}

// Columns of a ledger row. Those marked compared are the fields that describe the movement itself;
// id, branchId, updated_at, server_id and sync_status are left out, so a difference in one of
// these is not a changed field for the ChangedOrNewer rule in ledgerTable().
const EntityColumns<BankLedgerModel>& ledger()
{
    using M = BankLedgerModel;
    // Kept in the model's row as text in cents, sent as JSON numbers.
    const auto money = [](EntityColumn<M> c, double M::*field) {
        // An amount of 12.5 is kept as the text "12.50". The column is declared with Columns::None
        // because its stored and merged values are both supplied by functions of their own.
        c.stored = [field](const M& m) -> QVariant { return Money::fromDouble(m.*field).plain(); };
        return member(c, field, ledgerReal, [](double v) { return Money::fromDouble(v).toDouble(); }, Columns::None);
    };
    // These texts read as "" when missing, so a missing text and an empty one compare as equal.
    const auto compared = [](const QString& column, QString M::*field) {
        return member<M>({.column = column, .compared = true}, field, textOr(QString()), asIs, Stored | Merged);
    };
    // Two columns treat "none" differently on reading and merging. A missing bank_account_id stays
    // empty in the model but is sent and merged as 0. A missing updated_at reads as the local time
    // now, so its merge goes back to the raw download; otherwise a row without a server time would
    // be stored with an invented one.
    static const EntityColumns<M> columns = {
        member<M>({.column = u"id"_s, .pushed = false, .keptOnUpdate = true}, &M::id,
                  [](V v) { return ledgerInteger(v).value_or(0); }, number, Stored | Merged),
        member<M>({.column = u"bank_account_id"_s, .push = K::Integer, .compared = true,
                   .merged = [](const M& m, D) -> QVariant { return m.bank_account_id.value_or(0); }},
                  &M::bank_account_id, ledgerInteger,
                  [](const std::optional<qint64>& v) { return QString::number(v.value_or(0)); }, Stored),
        member<M>({.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true, .merged = ownBranch}, &M::branchId,
                  [](V v) { return ledgerInteger(v).value_or(0); }, number, Stored),
        // Read back in lower case.
        member<M>({.column = u"transaction_type"_s, .compared = true}, &M::transaction_type,
                  [](V v) { return Fields::toText(v).value_or(QString()).toLower(); }, asIs, Stored | Merged),
        money({.column = u"amount"_s, .push = K::Real, .compared = true, .merged = serverAmount("amount")}, &M::amount),
        money({.column = u"balance"_s, .pushed = false, .compared = true, .merged = serverAmount("balance")},
              &M::balance),
        compared(u"description"_s, &M::description),
        compared(u"transaction_date"_s, &M::transaction_date),
        compared(u"transaction_time"_s, &M::transaction_time),
        member<M>({.column = u"is_deleted"_s, .push = K::Integer, .compared = true}, &M::is_deleted,
                  [](V v) { return ledgerInteger(v).value_or(0); }, number, Stored | Merged),
        // A download stores the server's time as it came (none: "").
        member<M>({.column = u"updated_at"_s, .sent = sentNow,
                   .merged = [](const M&, D e) -> QVariant { return Fields::toText(e.value(u"updated_at"_s), QString()); }},
                  &M::updated_at, [](V v) { return Fields::toText(v).value_or(TimeUtil::nowLocalIso()); }, nullptr,
                  Stored),
        member<M>({.column = u"server_id"_s, .pushed = false}, &M::server_id, text, orEmpty, Stored),
        member<M>({.column = u"sync_status"_s, .pushed = false}, &M::sync_status, textOr(u"pending"_s), nullptr,
                  Stored),
    };
    return columns;
}

// Columns of the journal. Unlike the accounts and the ledger, id isn't kept on update, while
// branchId is. The Pushed flag belongs with PushRead::Pushed in transactionsTable(): a new column
// that a push should fill needs it.
const EntityColumns<TransactionModel>& transactions()
{
    using M = TransactionModel;
    // A text, "" when a row has none, written as read.
    const auto textColumn = [](const QString& column, QString M::*field) {
        return member<M>({.column = column}, field, textOr(QString()), asIs, Stored | Merged | Pushed);
    };
    // Sent with four decimals; a download's is the server's, in cents.
    const auto amount = [](const char* column, double M::*field) {
        // The one name serves as the table's column and as the key looked up in the download, so
        // the two must be spelled alike. Reading is plain, and the rounding to cents happens in
        // fourDecimals when the value is sent.
        return member<M>({.column = QLatin1String(column), .merged = serverAmount(column)}, field, real, fourDecimals,
                         Stored | Pushed);
    };
    // Both updated_at and sync_status have no plain value writer; updated_at is stamped by sentNow
    // at sending, so the time stored in the row isn't the one that goes up.
    static const EntityColumns<M> columns = {
        // The local id becomes the server's.
        member<M>({.column = u"id"_s, .pushed = false}, &M::id, integer, number, Stored | Merged),
        textColumn(u"type"_s, &M::type),
        member<M>({.column = u"branchId"_s, .pushed = false, .keptOnUpdate = true, .merged = ownBranch}, &M::branchId,
                  integer, number, Stored),
        textColumn(u"entity_type"_s, &M::entity_type),
        textColumn(u"entity_name"_s, &M::entity_name),
        amount("cash_in", &M::cash_in),
        amount("cash_out", &M::cash_out),
        textColumn(u"date"_s, &M::date),
        textColumn(u"shopId"_s, &M::shopId),
        member<M>({.column = u"is_deleted"_s}, &M::is_deleted, integer, asIs, Stored | Merged | Pushed),
        member<M>({.column = u"updated_at"_s, .sent = sentNow}, &M::updated_at, textOr(QString()), nullptr,
                  Stored | Merged | Pushed),
        member<M>({.column = u"server_id"_s, .pushed = false}, &M::server_id, textOr(QString()), asIs, Stored),
        member<M>({.column = u"sync_status"_s, .pushed = false}, &M::sync_status, textOr(u"pending"_s), nullptr,
                  Stored),
    };
    return columns;
}

// The cash book's model keeps no row map of its own.
const EntityColumns<CashFlowModel>& cashFlow()
{
    using M = CashFlowModel;
    // holds is a parameter for the sake of server_id, the one text column here that is not merged
    // from the model.
    const auto textColumn = [](const char* column, QString M::*field, Columns::Holds holds = Merged) {
        return member<M>({.column = QLatin1String(column)}, field, textOr(QString()), asIs, holds);
    };
    // An amount sent with one decimal at least; a download's is the server's, in cents.
    const auto amount = [](const char* column, double M::*field) {
        return member<M>({.column = QLatin1String(column), .merged = serverAmount(column)}, field, real, oneDecimal,
                         Columns::None);
    };
    // No column carries Stored, in line with the model having no row map. Here id is kept on
    // update, unlike in the journal, so a downloaded change leaves the local id alone.
    static const EntityColumns<M> columns = {
        member<M>({.column = u"id"_s, .keptOnUpdate = true}, &M::id, integer, number, Merged),
        member<M>({.column = u"branchId"_s, .keptOnUpdate = true, .merged = ownBranch}, &M::branchId, integer, number,
                  Columns::None),
        amount("cash_in_hand", &M::cash_in_hand),
        textColumn("description", &M::description),
        amount("cash_in", &M::cash_in),
        amount("cash_out", &M::cash_out),
        textColumn("date", &M::date),
        textColumn("time", &M::time),
        textColumn("server_id", &M::server_id, Columns::None),
        textColumn("updated_at", &M::updated_at),
        member<M>({.column = u"is_deleted"_s}, &M::is_deleted, integer, number, Merged),
        member<M>({.column = u"sync_status"_s}, &M::sync_status, textOr(u"pending"_s), nullptr, Columns::None),
    };
    return columns;
}

// The cash book has upload, download and merge sections but no push section, so changes from other
// devices come in through the download. A merge goes by which side is newer.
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
    // Filled in directly rather than through SyncTable::of, since there is no column list to
    // derive from; the key column and the payload must therefore be named by hand. It has no merge
    // section either.
    static const SyncTable t{
        .table = u"cash_in_hand"_s,
        .key = u"server_id"_s,
        .upload = {.name = u"cash in hand"_s, .namespaceWord = u"cashinhand"_s, .event = u"syncCashInHand"_s,
                   .wrapperKey = u"entries"_s, .updatedAtColumn = {}}, // the table has none
        .download = {.name = u"cash in hand"_s, .path = u"/cash-in-hand/by-branchId/"_s,
                     .data = DownloadPlan::Data::Any},
        .toPayload = [](const sql::Row& row) {
            // Numbers go up as text: branch 3 holding 1500 is sent as "3" and "1500.0". With no
            // updated_at column to read, the time is taken here, as local time, where the column
            // lists send UTC.
            const CashInHandModel m = CashInHandModel::fromMap(row);
            return OrderedJson{{u"server_id"_s, m.server_id},
                               {u"branchId"_s, QString::number(m.branchId)},
                               {u"cash_in_hand"_s, Money::fromDouble(m.cash_in_hand).wireOneDecimal()},
                               {u"updated_at"_s, TimeUtil::nowLocalIso()}};
        }};
    return t;
}

// Accounts merge by NewerWins, not by comparing fields as the ledger does, so updated_at must be
// renewed with each local change or the change can lose to the server's copy.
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
    // transaction_type is compared without case because the ledger's reader lowers it: a row
    // stored as "Credit" would otherwise differ from a downloaded "credit" and count as changed.
    // preferColumn settles which row is meant when several share a server id, and ledgerPush()
    // asks for the same preference. A reply is waited for up to 10000 ms.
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
    // "transections" and "transection" are names the table, the namespace and the payload really
    // use, so respelling one here alone would break the match with its other side. No onDeleted is
    // given, so the merge plan's default applies.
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
    // auto makes a copy, so the hook is set on this config and the shared table stays as it was.
    auto c = accountsTable().pushListener();
    c.afterWrite = [](const sql::Row& stored) {
        // The lookup gives null while no BankController has been built. Skipping it loses nothing:
        // the hook runs after the write, and the controller loads its accounts from the database
        // when it starts.
        if (auto* banks = Registry::findBuilt<BankController>())
            banks->applyPushedAccount(BanksModel::fromMap(stored));
    };
    return c;
}

PushListenerConfig ledgerPush()
{
    auto c = ledgerTable().pushListener();
    // Goes with preferColumn in ledgerTable(), so that a push and a download settle on the same
    // row when a server id occurs more than once.
    c.prefersOwnId = true;
    c.afterWrite = [](const sql::Row& stored) {
        // The controller doesn't use the row's content; it only announces the shown account again,
        // and does nothing when none is shown.
        if (auto* l = Registry::findBuilt<BankLedgerController>())
            l->applyPushedLedger(BankLedgerModel::fromJson(stored));
    };
    return c;
}

PushListenerConfig transactionsPush()
{
    auto c = transactionsTable().pushListener();
    // The journal is matched by id, in keeping with its log lines, which name the id where the
    // other two name the server_id. No afterWrite hook is set here, so no controller is told from
    // this function.
    matchId(c);
    return c;
}

} // namespace BankingColumns
