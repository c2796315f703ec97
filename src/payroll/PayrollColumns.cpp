#include "payroll/PayrollColumns.h"

#include "core/Constants.h"
#include "core/Fields.h"
#include "core/TimeUtil.h"
#include "payroll/PayrollSync.h"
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

QVariant value(E map, const char* key)
{
    return map.value(QLatin1String(key));
}

std::optional<QString> text(E map, const char* key)
{
    return Fields::toText(value(map, key));
}

QJsonValue orNull(const std::optional<QString>& v)
{
    return v ? QJsonValue(*v) : QJsonValue();
}

QVariant localId(D e)
{
    return PayrollSync::localId(e.json);
}

} // namespace

const EntityColumns<ExpenditureModel>& expenses()
{
    using M = ExpenditureModel;
    // The downloaded values are stored as they came.
    const auto asCame = [](const char* key) { return [key](const M&, D e) { return e.value(QLatin1String(key)); }; };
    static const EntityColumns<M> columns = {
        {.column = u"id"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.id = Fields::toInt64(value(v, "id"), 0); },
         .stored = [](const M& m) -> QVariant { return m.id; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M&, D e) { return localId(e); }},
        {.column = u"expense"_s,
         .read = [](M& m, E v) { m.expense = text(v, "expense").value_or(QString()); },
         .stored = [](const M& m) -> QVariant { return m.expense; },
         .sent = [](const M& m) -> QJsonValue { return m.expense; },
         .merged = asCame("expense")},
        {.column = u"amount"_s, .push = K::Real,
         .read = [](M& m, E v) { m.amount = Fields::toDouble(value(v, "amount"), 0.0); },
         .stored = [](const M& m) -> QVariant { return m.amount; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.amount, 'f', 2); },
         .merged = asCame("amount")},
        // Today and now where a row has none.
        {.column = u"date"_s,
         .read = [](M& m, E v) { m.date = text(v, "date").value_or(Constants::formatDate(QDate::currentDate())); },
         .stored = [](const M& m) -> QVariant { return m.date; },
         .sent = [](const M& m) -> QJsonValue { return m.date; },
         .merged = asCame("date")},
        {.column = u"time"_s,
         .read = [](M& m, E v) { m.time = text(v, "time").value_or(Constants::formatTime(QTime::currentTime())); },
         .stored = [](const M& m) -> QVariant { return m.time; },
         .sent = [](const M& m) -> QJsonValue { return m.time; },
         .merged = asCame("time")},
        // "givenBy" stands in for "given_by".
        {.column = u"given_by"_s,
         .read = [](M& m, E v) { m.givenBy = text(v, "given_by").value_or(text(v, "givenBy").value_or(QString())); },
         .stored = [](const M& m) -> QVariant { return m.givenBy; },
         .sent = [](const M& m) -> QJsonValue { return m.givenBy; },
         .merged = asCame("given_by")},
        {.column = u"details"_s,
         .read = [](M& m, E v) { m.details = text(v, "details"); },
         .stored = [](const M& m) { return Fields::bind(m.details); },
         .sent = [](const M& m) { return orNull(m.details); },
         .merged = asCame("details")},
        {.column = u"type"_s,
         .read = [](M& m, E v) { m.type = text(v, "type"); },
         .stored = [](const M& m) { return Fields::bind(m.type); },
         .sent = [](const M& m) { return orNull(m.type); },
         .merged = asCame("type")},
        {.column = u"bank"_s,
         .read = [](M& m, E v) { m.bank = text(v, "bank"); },
         .stored = [](const M& m) { return Fields::bind(m.bank); },
         .sent = [](const M& m) { return orNull(m.bank); },
         .merged = asCame("bank")},
        // Also read from "branch_id"; 0 when neither holds it.
        {.column = u"branchId"_s, .pushed = false,
         .read = [](M& m, E v) {
             if (Fields::isIntegral(value(v, "branchId")))
                 m.branchId = value(v, "branchId").toLongLong();
             else if (v.contains(u"branch_id"_s))
                 m.branchId = Fields::toInt64(value(v, "branch_id"));
             else
                 m.branchId = 0;
         },
         .stored = [](const M& m) { return Fields::bind(m.branchId); },
         .sent = [](const M& m) { return m.branchId ? QJsonValue(QString::number(*m.branchId)) : QJsonValue(); },
         .merged = asCame("branchId")},
        {.column = u"server_id"_s, .pushed = false,
         .read = [](M& m, E v) { m.serverId = text(v, "server_id"); },
         .stored = [](const M& m) { return Fields::bind(m.serverId); },
         .sent = [](const M& m) { return orNull(m.serverId); }},
        {.column = u"sync_status"_s, .pushed = false,
         .read = [](M& m, E v) { m.syncStatus = text(v, "sync_status").value_or(u"pending"_s); },
         .stored = [](const M& m) -> QVariant { return m.syncStatus; },
         .sent = [](const M& m) -> QJsonValue { return m.syncStatus; }},
        {.column = u"is_deleted"_s, .push = K::Integer,
         .read = [](M& m, E v) { m.isDeleted = int(Fields::toInt64(value(v, "is_deleted"), 0)); },
         .stored = [](const M& m) -> QVariant { return m.isDeleted; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.isDeleted); },
         .merged = [](const M&, D e) -> QVariant { return Fields::toInt64(e.value(u"is_deleted"_s), 0); }},
        {.column = u"updated_at"_s, .pushed = false,
         .read = [](M& m, E v) { m.updatedAt = text(v, "updated_at").value_or(TimeUtil::nowUtcIso()); },
         .stored = [](const M& m) -> QVariant { return m.updatedAt; },
         .sent = [](const M& m) -> QJsonValue { return m.updatedAt; },
         .merged = [](const M&, D e) {
             return e.json.contains(u"updated_at"_s) ? e.value(u"updated_at"_s) : QVariant(TimeUtil::nowUtcIso());
         }},
    };
    return columns;
}

const EntityColumns<EmployeeModel>& employees()
{
    using M = EmployeeModel;
    // A text: "" when a row has none; a download's is the JSON value's own text form.
    const auto textColumn = [](const QString& column, QString M::*field) {
        return EntityColumn<M>{
            .column = column,
            .read = [column, field](M& m, E v) { m.*field = Fields::toText(v.value(column), QString()); },
            .stored = [field](const M& m) -> QVariant { return m.*field; },
            .sent = [field](const M& m) -> QJsonValue { return m.*field; },
            .merged = [column](const M&, D e) -> QVariant { return e.json.value(column).toVariant().toString(); }};
    };
    static const EntityColumns<M> columns = {
        {.column = u"id"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.id = Fields::toInt64(value(v, "id"), 0); },
         .stored = [](const M& m) -> QVariant { return m.id; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M&, D e) { return localId(e); }},
        textColumn(u"name"_s, &M::name),
        textColumn(u"cnic"_s, &M::cnic),
        textColumn(u"contact"_s, &M::contact),
        textColumn(u"designation"_s, &M::designation),
        {.column = u"salary"_s, .push = K::Real,
         .read = [](M& m, E v) { m.salary = Fields::toDouble(value(v, "salary"), 0.0); },
         .stored = [](const M& m) -> QVariant { return m.salary; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.salary, 'f', 2); },
         .merged = [](const M&, D e) -> QVariant { return Fields::toDouble(e.value(u"salary"_s), 0.0); }},
        // On the wire "branch_id".
        {.column = u"branchId"_s, .key = u"branch_id"_s, .pushed = false,
         .read = [](M& m, E v) { m.branchId = Fields::toInt64(value(v, "branchId"), 0); },
         .stored = [](const M& m) -> QVariant { return m.branchId; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId); },
         .merged = [](const M&, D e) -> QVariant { return Fields::toInt64(e.value(u"branch_id"_s), 0); }},
        textColumn(u"joining_date"_s, &M::joiningDate),
        // 1 when NULL.
        {.column = u"status"_s, .push = K::Integer, .defaultInt = 1,
         .read = [](M& m, E v) { m.status = int(Fields::toInt64(value(v, "status"), 1)); },
         .stored = [](const M& m) -> QVariant { return m.status; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.status); },
         .merged = [](const M&, D e) -> QVariant { return Fields::toInt64(e.value(u"status"_s), 1); }},
        // A deleted employee has status 0; is_deleted stays 0.
        {.column = u"is_deleted"_s, .push = K::Integer,
         .read = [](M& m, E v) { m.isDeleted = Fields::toInt64(value(v, "is_deleted")); },
         .stored = [](const M& m) { return Fields::bind(m.isDeleted); },
         .sent = [](const M&) -> QJsonValue { return 0; },
         .merged = [](const M&, D) -> QVariant { return 0; }},
        {.column = u"updated_at"_s, .pushed = false,
         .read = [](M& m, E v) { m.updatedAt = text(v, "updated_at"); },
         .stored = [](const M& m) { return Fields::bind(m.updatedAt); },
         .sent = [](const M&) -> QJsonValue { return TimeUtil::nowUtcIso(); },
         .merged = [](const M&, D e) -> QVariant {
             return e.json.contains(u"updated_at"_s) ? e.json.value(u"updated_at"_s).toVariant().toString()
                                                      : TimeUtil::nowLocalIso();
         }},
        {.column = u"server_id"_s, .pushed = false,
         .read = [](M& m, E v) { m.serverId = text(v, "server_id"); },
         .stored = [](const M& m) { return Fields::bind(m.serverId); },
         .sent = [](const M& m) -> QJsonValue { return m.serverId.value_or(QString()); }},
        {.column = u"sync_status"_s, .pushed = false,
         .read = [](M& m, E v) { m.syncStatus = text(v, "sync_status"); },
         .stored = [](const M& m) { return Fields::bind(m.syncStatus); }},
    };
    return columns;
}

const EntityColumns<EmployeeSalaryModel>& salaries()
{
    using M = EmployeeSalaryModel;
    const auto textOr = [](const char* key, const QString& fallback) {
        return [key, fallback](const M&, D e) -> QVariant { return Fields::toText(e.value(QLatin1String(key)), fallback); };
    };
    static const EntityColumns<M> columns = {
        {.column = u"id"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.id = Fields::toInt64(value(v, "id"), 0); },
         .stored = [](const M& m) -> QVariant { return m.id; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M&, D e) { return localId(e); }},
        {.column = u"employee_id"_s, .push = K::Integer,
         .read = [](M& m, E v) { m.employee_id = Fields::toInt64(value(v, "employee_id"), 0); },
         .stored = [](const M& m) -> QVariant { return m.employee_id; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.employee_id); },
         .merged = [](const M&, D e) -> QVariant { return Fields::toInt64(e.value(u"employee_id"_s), 0); }},
        {.column = u"amount"_s, .push = K::Real,
         .read = [](M& m, E v) { m.amount = Fields::toDouble(value(v, "amount"), 0.0); },
         .stored = [](const M& m) -> QVariant { return m.amount; },
         .sent = [](const M& m) -> QJsonValue { return m.amount; },
         .merged = [](const M&, D e) -> QVariant { return Fields::toDouble(e.value(u"amount"_s), 0.0); }},
        {.column = u"paid_on"_s,
         .read = [](M& m, E v) { m.paid_on = Fields::toText(value(v, "paid_on"), QString()); },
         .stored = [](const M& m) -> QVariant { return m.paid_on; },
         .sent = [](const M& m) -> QJsonValue { return m.paid_on; },
         .merged = textOr("paid_on", QString())},
        {.column = u"payment_type"_s,
         .read = [](M& m, E v) { m.payment_type = Fields::toText(value(v, "payment_type"), u"cash"_s); },
         .stored = [](const M& m) -> QVariant { return m.payment_type; },
         .sent = [](const M& m) -> QJsonValue { return m.payment_type; },
         .merged = textOr("payment_type", u"cash"_s)},
        // The payment type stands in for a missing one in the upload.
        {.column = u"bank_info"_s,
         .read = [](M& m, E v) { m.bank_info = text(v, "bank_info"); },
         .stored = [](const M& m) { return Fields::bind(m.bank_info); },
         .sent = [](const M& m) -> QJsonValue { return m.bank_info.value_or(m.payment_type); },
         .merged = [](const M&, D e) { return e.value(u"bank_info"_s); }},
        {.column = u"notes"_s,
         .read = [](M& m, E v) { m.notes = text(v, "notes"); },
         .stored = [](const M& m) { return Fields::bind(m.notes); },
         .sent = [](const M& m) -> QJsonValue { return m.notes.value_or(QString()); },
         .merged = [](const M&, D e) { return e.value(u"notes"_s); }},
        {.column = u"date"_s,
         .read = [](M& m, E v) { m.date = text(v, "date"); },
         .stored = [](const M& m) { return Fields::bind(m.date); },
         .sent = [](const M& m) { return orNull(m.date); },
         .merged = textOr("date", QString())},
        {.column = u"time"_s,
         .read = [](M& m, E v) { m.time = text(v, "time"); },
         .stored = [](const M& m) { return Fields::bind(m.time); },
         .sent = [](const M& m) { return orNull(m.time); },
         .merged = textOr("time", QString())},
        // On the wire "branch_id".
        {.column = u"branchId"_s, .key = u"branch_id"_s, .pushed = false,
         .read = [](M& m, E v) { m.branchId = Fields::toInt64(value(v, "branchId"), 0); },
         .stored = [](const M& m) -> QVariant { return m.branchId; },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId); },
         .merged = [](const M&, D e) -> QVariant { return Fields::toInt64(e.value(u"branch_id"_s), 0); }},
        {.column = u"is_deleted"_s, .push = K::Integer,
         .read = [](M& m, E v) { m.is_deleted = Fields::toInt64(value(v, "is_deleted"), 0); },
         .stored = [](const M& m) { return Fields::bind(m.is_deleted); },
         .sent = [](const M& m) -> QJsonValue { return m.is_deleted.value_or(0); },
         .merged = [](const M&, D) -> QVariant { return 0; }},
        {.column = u"updated_at"_s, .pushed = false,
         .read = [](M& m, E v) { m.updated_at = text(v, "updated_at").value_or(TimeUtil::nowLocalIso()); },
         .stored = [](const M& m) -> QVariant { return m.updated_at; },
         .sent = [](const M&) -> QJsonValue { return TimeUtil::nowUtcIso(); },
         .merged = [](const M&, D e) -> QVariant {
             return e.json.contains(u"updated_at"_s) ? Fields::toText(e.value(u"updated_at"_s), QString())
                                                      : TimeUtil::nowLocalIso();
         }},
        {.column = u"server_id"_s, .pushed = false,
         .read = [](M& m, E v) { m.server_id = text(v, "server_id"); },
         .stored = [](const M& m) { return Fields::bind(m.server_id); },
         .sent = [](const M& m) -> QJsonValue { return m.server_id.value_or(QString()); }},
        {.column = u"sync_status"_s, .pushed = false,
         .read = [](M& m, E v) { m.sync_status = Fields::toText(value(v, "sync_status"), u"pending"_s); },
         .stored = [](const M& m) -> QVariant { return m.sync_status; }},
    };
    return columns;
}

const EntityColumns<ExpensesTypeModel>& expenseTypes()
{
    using M = ExpensesTypeModel;
    // A download's values are stored as they came; a type downloaded without a time is new now.
    static const EntityColumns<M> columns = {
        {.column = u"id"_s, .pushed = false, .keptOnUpdate = true,
         .read = [](M& m, E v) { m.id = Fields::toInt64(value(v, "id"), 0); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.id); },
         .merged = [](const M&, D e) { return localId(e); }},
        {.column = u"expense"_s,
         .read = [](M& m, E v) { m.expense = Fields::toText(value(v, "expense"), QString()); },
         .sent = [](const M& m) -> QJsonValue { return m.expense; },
         .merged = [](const M&, D e) { return e.value(u"expense"_s); }},
        {.column = u"branchId"_s,
         .read = [](M& m, E v) { m.branchId = Fields::toInt64(value(v, "branchId"), 0); },
         .sent = [](const M& m) -> QJsonValue { return QString::number(m.branchId); },
         .merged = [](const M&, D e) { return e.value(u"branchId"_s); }},
        {.column = u"server_id"_s,
         .read = [](M& m, E v) { m.serverId = Fields::toText(value(v, "server_id"), QString()); },
         .sent = [](const M& m) -> QJsonValue { return m.serverId; }},
        {.column = u"sync_status"_s,
         .read = [](M& m, E v) { m.syncStatus = Fields::toText(value(v, "sync_status"), u"synced"_s); },
         .sent = [](const M& m) -> QJsonValue { return m.syncStatus; }},
        {.column = u"updated_at"_s,
         .read = [](M& m, E v) { m.updatedAt = Fields::toText(value(v, "updated_at"), QString()); },
         .sent = [](const M& m) -> QJsonValue { return m.updatedAt; },
         .merged = [](const M&, D e) {
             return e.json.contains(u"updated_at"_s) ? e.value(u"updated_at"_s) : QVariant(TimeUtil::nowUtcIso());
         }},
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
    return {.service = service, .tag = tag, .event = event, .payloadKey = payloadKey, .rowLine = row,
            .invalid = u"Invalid or empty data: "_s, .failure = failure,
            .skip = u"❌ No server_id, skipping "_s + record + u" record"_s,
            .update = u"✅ Updated "_s + record + u" with server_id="_s,
            .insert = u"✅ Inserted "_s + record + u" with server_id="_s};
}

// A payroll listener: keyed by server_id, else id, writing the branch.
PushListenerConfig keyedByServerId(const SyncTable& t)
{
    PushListenerConfig c = t.pushListener();
    matchServerIdElseId(c);
    c.writesBranch = true;
    return c;
}

} // namespace

const SyncTable& expensesTable()
{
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

PushListenerConfig expensesPush()
{
    return keyedByServerId(expensesTable());
}

PushListenerConfig employeesPush()
{
    return keyedByServerId(employeesTable());
}

PushListenerConfig salariesPush()
{
    return keyedByServerId(salariesTable());
}

} // namespace PayrollColumns
