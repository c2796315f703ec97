/*
 * Describes the four payroll tables column by column and makes their sync descriptions from that.
 * A column entry joins up to three rules: how a stored value is read into the model, how the
 * model's value is sent, and what a downloaded element puts into the row. The table functions add
 * event names, paths and merge rules to a column list, and the push functions at the end derive
 * listeners from three of them. Column lists and tables are function-local statics, built on the
 * first call and shared afterwards, so nothing that depends on the current time may be computed
 * while they are built.
 */
#include "payroll/PayrollColumns.h"

#include "core/Constants.h"
#include "core/Fields.h"
#include "core/TimeUtil.h"
#include "payroll/PayrollSync.h"
#include "sync/MemberColumn.h"
#include "sync/PushPlans.h"

#include <QDate>
#include <QTime>

using namespace Qt::StringLiterals;
using namespace PushPlans;
using K = PushValues::Kind;
using E = const QVariantMap&;
using D = const Downloaded&;

namespace PayrollColumns {
namespace {

using V = const QVariant&;
using Columns::member;
using Columns::Stored;

// A key the map lacks comes back as an invalid QVariant, not as an error; the fallbacks are
// applied by the callers.
QVariant value(E map, const char* key)
{
    return map.value(QLatin1String(key));
}

// The result stays optional so that a caller can try another key before settling for a fallback,
// as the given_by column does.
std::optional<QString> text(E map, const char* key)
{
    return Fields::toText(value(map, key));
}

// How the columns' values read, and how they are sent.
const auto maybeText = [](V v) { return Fields::toText(v); };
// The fallback is captured when the column list is built and stays the same for the whole run.
// That suits constants such as "pending", but a current date passed here would freeze at the first
// call, which is why the date and time columns use lambdas that ask the clock on each read.
const auto textOr = [](const QString& fallback) { return [fallback](V v) { return Fields::toText(v, fallback); }; };
const auto integer = [](V v) { return Fields::toInt64(v, 0); };
const auto real = [](V v) { return Fields::toDouble(v, 0.0); };
const auto asIs = [](const auto& v) { return v; };
// Gives the number as text: 42 becomes "42".
const auto number = [](qint64 v) { return QString::number(v); };
// Money as text with exactly two decimals and a point, whatever the locale: 1500 becomes "1500.00"
// and 12.5 becomes "12.50".
const auto twoDecimals = [](double v) { return QString::number(v, 'f', 2); };
// Sends a missing text as JSON null, where orEmpty below sends "". The choice is made per column
// and shows on the wire, so the two cannot be swapped freely.
const auto orNull = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
const auto orEmpty = [](const std::optional<QString>& v) { return v.value_or(QString()); };
// A row goes up stamped with the time of sending.
const auto sentNow = [](const auto&) -> QJsonValue { return TimeUtil::nowUtcIso(); };

// A downloaded row keeps the local id of the row it matched (a new one: the element's).
const auto localId = [](const auto&, D e) { return PayrollSync::localId(e.json); };
// A downloaded value stored as it came.
const auto asCame = [](const char* key) { return [key](const auto&, D e) { return e.value(QLatin1String(key)); }; };
// A downloaded number, or the fallback where it does not read.
const auto elementInt = [](const char* key, qint64 fallback) {
    // Only the pointer to the key is captured, here and in the neighbouring helpers, so the key
    // must live as long as the static column list. String literals do; the characters of a
    // temporary string would not.
    return [key, fallback](const auto&, D e) -> QVariant { return Fields::toInt64(e.value(QLatin1String(key)), fallback); };
};
const auto elementReal = [](const char* key) {
    return [key](const auto&, D e) -> QVariant { return Fields::toDouble(e.value(QLatin1String(key)), 0.0); };
};
// The fallback is copied into the lambda, so a temporary may be passed for it, unlike for the key.
const auto elementText = [](const char* key, const QString& fallback) {
    return [key, fallback](const auto&, D e) -> QVariant { return Fields::toText(e.value(QLatin1String(key)), fallback); };
};

} // namespace

// Reading and downloading treat gaps differently here: a row without a date reads as today's,
// while a downloaded date is stored as it came, with no fallback. The read does not write its
// fallback back, so such a row shows a new date on each day it is read.
const EntityColumns<ExpenditureModel>& expenses()
{
    using M = ExpenditureModel;
    // The downloaded values are stored as they came.
    const auto column = [](const char* key, auto field, auto read, auto send) {
        // One key names both the table column and the element's value, so this helper fits only
        // columns called the same in both places. Columns that need a push kind or a reader of
        // their own are written out in full below.
        return member<M>({.column = QLatin1String(key), .merged = asCame(key)}, field, read, send, Stored);
    };
    static const EntityColumns<M> columns = {
        member<M>({.column = u"id"_s, .pushed = false, .keptOnUpdate = true, .merged = localId}, &M::id, integer,
                  number, Stored),
        column("expense", &M::expense, textOr(QString()), asIs),
        member<M>({.column = u"amount"_s, .push = K::Real, .merged = asCame("amount")}, &M::amount, real, twoDecimals,
                  Stored),
        // Today and now where a row has none.
        column("date", &M::date, [](V v) { return Fields::toText(v, Constants::formatDate(QDate::currentDate())); },
               asIs),
        column("time", &M::time, [](V v) { return Fields::toText(v, Constants::formatTime(QTime::currentTime())); },
               asIs),
        // "givenBy" stands in for "given_by".
        member<M>({.column = u"given_by"_s,
                   .read = [](M& m, E v) {
                       // given_by wins when it reads as text. A row with only givenBy = "Office"
                       // gives "Office"; with neither key the result is "".
                       m.givenBy = text(v, "given_by").value_or(text(v, "givenBy").value_or(QString()));
                   },
                   .merged = asCame("given_by")},
                  &M::givenBy, nullptr, asIs, Stored),
        column("details", &M::details, maybeText, orNull),
        column("type", &M::type, maybeText, orNull),
        column("bank", &M::bank, maybeText, orNull),
        // Also read from "branch_id"; 0 when neither holds it.
        member<M>({.column = u"branchId"_s, .pushed = false,
                   .read = [](M& m, E v) {
                       // The order matters: an integral branchId wins, then a branch_id that is
                       // present decides, even if it does not read as a number. With no branchId
                       // and a branch_id of 7 the branch is 7; the 0 is reached only when the
                       // branch_id key is absent too.
                       if (Fields::isIntegral(value(v, "branchId")))
                           m.branchId = value(v, "branchId").toLongLong();
                       else if (v.contains(u"branch_id"_s))
                           m.branchId = Fields::toInt64(value(v, "branch_id"));
                       else
                           m.branchId = 0;
                   },
                   .sent = [](const M& m) { return m.branchId ? QJsonValue(QString::number(*m.branchId)) : QJsonValue(); },
                   .merged = asCame("branchId")},
                  &M::branchId, nullptr, nullptr, Stored),
        member<M>({.column = u"server_id"_s, .pushed = false}, &M::serverId, maybeText, orNull, Stored),
        member<M>({.column = u"sync_status"_s, .pushed = false}, &M::syncStatus, textOr(u"pending"_s), asIs, Stored),
        member<M>({.column = u"is_deleted"_s, .push = K::Integer, .merged = elementInt("is_deleted", 0)},
                  &M::isDeleted, [](V v) { return int(Fields::toInt64(v, 0)); }, number, Stored),
        // A download without a time is new now.
        member<M>({.column = u"updated_at"_s, .pushed = false,
                   .merged = [](const M&, D e) {
                       // Tests for the key, not for its value: an updated_at that is present but
                       // null is stored as it came, and only an absent one gets the current time.
                       return e.json.contains(u"updated_at"_s) ? e.value(u"updated_at"_s) : QVariant(TimeUtil::nowUtcIso());
                   }},
                  &M::updatedAt, [](V v) { return Fields::toText(v).value_or(TimeUtil::nowUtcIso()); }, asIs, Stored),
    };
    return columns;
}

const EntityColumns<EmployeeModel>& employees()
{
    using M = EmployeeModel;
    // A text: "" when a row has none; a download's is the JSON value's own text form.
    const auto textColumn = [](const QString& column, QString M::*field) {
        // Reads the raw JSON value, so a number sent for a text column is kept as its digits: a
        // contact of 42 becomes "42". A null or missing value becomes "". The column name is
        // captured by value because the lambda outlives this call.
        return member<M>({.column = column,
                          .merged = [column](const M&, D e) -> QVariant {
                              return e.json.value(column).toVariant().toString();
                          }},
                         field, textOr(QString()), asIs, Stored);
    };
    // The fallback of 1 for status stands in three places: the push default, the merge and the
    // reader. They must agree, because 0 marks a deleted employee and a missing status would
    // otherwise read as a deletion.
    static const EntityColumns<M> columns = {
        member<M>({.column = u"id"_s, .pushed = false, .keptOnUpdate = true, .merged = localId}, &M::id, integer,
                  number, Stored),
        textColumn(u"name"_s, &M::name),
        textColumn(u"cnic"_s, &M::cnic),
        textColumn(u"contact"_s, &M::contact),
        textColumn(u"designation"_s, &M::designation),
        member<M>({.column = u"salary"_s, .push = K::Real, .merged = elementReal("salary")}, &M::salary, real,
                  twoDecimals, Stored),
        // On the wire "branch_id".
        member<M>({.column = u"branchId"_s, .key = u"branch_id"_s, .pushed = false,
                   .merged = elementInt("branch_id", 0)},
                  &M::branchId, integer, number, Stored),
        textColumn(u"joining_date"_s, &M::joiningDate),
        // 1 when NULL.
        member<M>({.column = u"status"_s, .push = K::Integer, .defaultInt = 1, .merged = elementInt("status", 1)},
                  &M::status, [](V v) { return int(Fields::toInt64(v, 1)); }, number, Stored),
        // A deleted employee has status 0; is_deleted stays 0.
        member<M>({.column = u"is_deleted"_s, .push = K::Integer, .sent = [](const M&) -> QJsonValue { return 0; },
                   .merged = [](const M&, D) -> QVariant { return 0; }},
                  &M::isDeleted, [](V v) { return Fields::toInt64(v); }, nullptr, Stored),
        // A download without a time is new now.
        member<M>({.column = u"updated_at"_s, .pushed = false, .sent = sentNow,
                   .merged = [](const M&, D e) -> QVariant {
                       // A present null turns into empty text here; the current time is used only
                       // when the key is absent.
                       return e.json.contains(u"updated_at"_s) ? e.json.value(u"updated_at"_s).toVariant().toString()
                                                                : TimeUtil::nowLocalIso();
                   }},
                  &M::updatedAt, maybeText, nullptr, Stored),
        member<M>({.column = u"server_id"_s, .pushed = false}, &M::serverId, maybeText, orEmpty, Stored),
        member<M>({.column = u"sync_status"_s, .pushed = false}, &M::syncStatus, maybeText, nullptr, Stored),
    };
    return columns;
}

// The amount is sent as it is, not as the two-decimal text used for expenses and for an employee's
// salary: 2500.5 stays 2500.5 instead of becoming "2500.50".
const EntityColumns<EmployeeSalaryModel>& salaries()
{
    using M = EmployeeSalaryModel;
    static const EntityColumns<M> columns = {
        member<M>({.column = u"id"_s, .pushed = false, .keptOnUpdate = true, .merged = localId}, &M::id, integer,
                  number, Stored),
        member<M>({.column = u"employee_id"_s, .push = K::Integer, .merged = elementInt("employee_id", 0)},
                  &M::employee_id, integer, number, Stored),
        member<M>({.column = u"amount"_s, .push = K::Real, .merged = elementReal("amount")}, &M::amount, real, asIs,
                  Stored),
        member<M>({.column = u"paid_on"_s, .merged = elementText("paid_on", QString())}, &M::paid_on,
                  textOr(QString()), asIs, Stored),
        member<M>({.column = u"payment_type"_s, .merged = elementText("payment_type", u"cash"_s)}, &M::payment_type,
                  textOr(u"cash"_s), asIs, Stored),
        // The payment type stands in for a missing one in the upload.
        member<M>({.column = u"bank_info"_s,
                   .sent = [](const M& m) -> QJsonValue { return m.bank_info.value_or(m.payment_type); },
                   .merged = asCame("bank_info")},
                  &M::bank_info, maybeText, nullptr, Stored),
        member<M>({.column = u"notes"_s, .merged = asCame("notes")}, &M::notes, maybeText, orEmpty, Stored),
        member<M>({.column = u"date"_s, .merged = elementText("date", QString())}, &M::date, maybeText, orNull, Stored),
        member<M>({.column = u"time"_s, .merged = elementText("time", QString())}, &M::time, maybeText, orNull, Stored),
        // On the wire "branch_id".
        member<M>({.column = u"branchId"_s, .key = u"branch_id"_s, .pushed = false,
                   .merged = elementInt("branch_id", 0)},
                  &M::branchId, integer, number, Stored),
        // A download is stored as not deleted.
        member<M>({.column = u"is_deleted"_s, .push = K::Integer,
                   .sent = [](const M& m) -> QJsonValue { return m.is_deleted.value_or(0); },
                   .merged = [](const M&, D) -> QVariant { return 0; }},
                  &M::is_deleted, integer, nullptr, Stored),
        // A download without a time is new now.
        member<M>({.column = u"updated_at"_s, .pushed = false, .sent = sentNow,
                   .merged = [](const M&, D e) -> QVariant {
                       // Only an absent key gets the current time; a value that is present but
                       // does not read as text is stored as "".
                       return e.json.contains(u"updated_at"_s) ? Fields::toText(e.value(u"updated_at"_s), QString())
                                                                : TimeUtil::nowLocalIso();
                   }},
                  &M::updated_at, [](V v) { return Fields::toText(v).value_or(TimeUtil::nowLocalIso()); }, nullptr,
                  Stored),
        member<M>({.column = u"server_id"_s, .pushed = false}, &M::server_id, maybeText, orEmpty, Stored),
        member<M>({.column = u"sync_status"_s, .pushed = false}, &M::sync_status, textOr(u"pending"_s), nullptr,
                  Stored),
    };
    return columns;
}

// ExpensesTypeModel::fromJson reads through this same list, so a changed fallback also changes
// what the controller's list holds. A row without a sync_status reads as "synced", matching the
// model's own default, whereas expenses and salaries fall back on "pending".
const EntityColumns<ExpensesTypeModel>& expenseTypes()
{
    using M = ExpensesTypeModel;
    // A download's values are stored as they came; a type downloaded without a time is new now.
    static const EntityColumns<M> columns = {
        member<M>({.column = u"id"_s, .pushed = false, .keptOnUpdate = true, .merged = localId}, &M::id, integer,
                  number, Columns::None),
        member<M>({.column = u"expense"_s, .merged = asCame("expense")}, &M::expense, textOr(QString()), asIs,
                  Columns::None),
        member<M>({.column = u"branchId"_s, .merged = asCame("branchId")}, &M::branchId, integer, number,
                  Columns::None),
        member<M>({.column = u"server_id"_s}, &M::serverId, textOr(QString()), asIs, Columns::None),
        member<M>({.column = u"sync_status"_s}, &M::syncStatus, textOr(u"synced"_s), asIs, Columns::None),
        member<M>({.column = u"updated_at"_s,
                   .merged = [](const M&, D e) {
                       // Like the expenses, this keeps a null that was sent and stamps only an
                       // element without the key.
                       return e.json.contains(u"updated_at"_s) ? e.value(u"updated_at"_s) : QVariant(TimeUtil::nowUtcIso());
                   }},
                  &M::updatedAt, textOr(QString()), asIs, Columns::None),
    };
    return columns;
}

namespace {

// A payroll listener's words: the tag, event and payload key, the lines
// around its rows, and its skip, update and insert lines naming the record
// ("✅ Updated employee with server_id=").
PushPlans::Listening listening(const QString& service, const QString& tag, const QString& event,
                               const QString& payloadKey, const QString& row, const QString& failure,
                               const QString& record)
{
    // The row and failure lines are used exactly as passed, while the skip, update and insert
    // lines are put together around the record word. That word therefore has to be a singular
    // noun: "salary" gives "❌ No server_id, skipping salary record".
    return {.service = service, .tag = tag, .event = event, .payloadKey = payloadKey, .rowLine = row,
            .invalid = u"Invalid or empty data: "_s, .failure = failure,
            .skip = u"❌ No server_id, skipping "_s + record + u" record"_s,
            .update = u"✅ Updated "_s + record + u" with server_id="_s,
            .insert = u"✅ Inserted "_s + record + u" with server_id="_s};
}

// A payroll listener: keyed by server_id, else id, writing the branch.
PushListenerConfig keyedByServerId(const SyncTable& t)
{
    // Works on a copy, so the shared table description keeps its own listener settings and each
    // call starts from them again.
    PushListenerConfig c = t.pushListener();
    matchServerIdElseId(c);
    c.writesBranch = true;
    return c;
}

} // namespace

const SyncTable& expensesTable()
{
    // Storing the flag goes together with the is_deleted rule in expenses(), which takes the value
    // from the element, or 0 where there is none. The employees and salaries lists write 0 in that
    // column instead, so this merge choice cannot be copied to them alone.
    static const SyncTable t = SyncTable::of(
        &expenses,
        {.table = u"tbl_expenditure"_s,
         .upload = {.name = u"expenditure"_s, .namespaceWord = u"expenditure"_s, .event = u"syncExpenditure"_s,
                    .wrapperKey = u"expenditure"_s},
         .download = {.name = u"expenditures"_s, .path = u"/expenditure/by-BranchId/"_s},
         // The server's deletion is kept as its flag: the list hides deleted expenses.
         .merge = {.name = u"expenditure"_s, .onDeleted = MergePlan::Deleted::StoreFlag},
         .push = listening(u"ExpenditureSyncService"_s, u"expenditure"_s, u"expenditureSynced"_s, u"expenditures"_s,
                           u"Syncing record with server_id: "_s, u"Failed to process expenditure data: "_s,
                           u"expenditure"_s)});
    return t;
}

const SyncTable& employeesTable()
{
    // No rule for deleted elements is named, so the default of MergePlan applies. The zero that
    // employees() merges into is_deleted is written with that in mind: the column does not carry
    // the server's flag.
    static const SyncTable t = SyncTable::of(
        &employees,
        {.table = u"employees"_s,
         .upload = {.name = u"employee"_s, .namespaceWord = u"employee"_s, .event = u"syncEmployee"_s,
                    .wrapperKey = u"employee"_s},
         .download = {.name = u"employees"_s, .path = u"/employee/get-employee-byBranchId/"_s},
         .merge = {.name = u"employee"_s},
         .push = listening(u"EmployeeSyncService"_s, u"employee"_s, u"employeeSynced"_s, u"employees"_s,
                           u"Syncing employee with server_id: "_s, u"Failed to process employee data: "_s,
                           u"employee"_s)});
    return t;
}

const SyncTable& salariesTable()
{
    // The waiting salaries go up together in one emit and share one reply event, unlike the
    // expense types, which are sent one by one. The reply is given 10000 ms, which is ten seconds
    // for the whole batch.
    static const SyncTable t = SyncTable::of(
        &salaries,
        {.table = u"employee_salaries"_s,
         .upload = {.name = u"employee salaries"_s, .namespaceWord = u"employeeSalaries"_s,
                    .event = u"syncEmployeeSalaries"_s, .wrapperKey = u"employeeSalaries"_s,
                    .shape = UploadPlan::Shape::AllRowsInOneEmit, .replyEvent = u"employeeSalariesSynced"_s,
                    .replyTimeoutMs = 10000},
         .download = {.name = u"salaries"_s, .path = u"/employee-salaries/salary-by-branchId/"_s},
         .merge = {.name = u"salary"_s},
         .push = listening(u"EmployeeSalariesSyncService"_s, u"employee-salaries"_s, u"employeeSynced"_s,
                           u"employees"_s, u"Syncing salary with server_id: "_s, u"Failed to process salary data: "_s,
                           u"salary"_s)});
    return t;
}

// This table names no push settings and has no push function below, so a listener would need both.
// The pause adds up with the number of waiting types: eleven of them have ten gaps, about one
// second in pauses alone.
const SyncTable& expenseTypesTable()
{
    // Each type goes up bare, answered by the emit's acknowledgement, 100 ms
    // apart, newest first; types are never deleted (the table keeps no mark)
    // and a list is stored whole or not at all.
    static const SyncTable t = SyncTable::of(
        &expenseTypes,
        {.table = u"tbl_expenses"_s,
         .upload = {.name = u"expenses type"_s, .namespaceWord = u"expenses"_s, .event = u"syncExpenses"_s,
                    .replyEvent = {}, .pauseBetweenEmitsMs = 100, .orderBy = u"id DESC"_s},
         .download = {.name = u"expenses types"_s, .path = u"/expenditure/by-branchId/"_s},
         .merge = {.name = u"expenses type"_s, .onDeleted = MergePlan::Deleted::Skip,
                   .onFailure = MergePlan::OnFailure::RollbackAll}});
    return t;
}

// Returns a config of its own by value, so a caller can adjust it without touching the shared
// table.
PushListenerConfig expensesPush()
{
    return keyedByServerId(expensesTable());
}

PushListenerConfig employeesPush()
{
    return keyedByServerId(employeesTable());
}

// Like the two above, this adds the server_id matching and the branch to the table's listener;
// taking pushListener() directly would leave both out.
PushListenerConfig salariesPush()
{
    return keyedByServerId(salariesTable());
}

} // namespace PayrollColumns
