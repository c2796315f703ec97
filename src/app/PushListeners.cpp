/*
 * Describes, for sixteen kinds of record, how rows pushed by the server are taken into the local
 * tables. Each maker returns a PushListenerConfig naming the events to listen for, the table, the
 * key that matches a row, the columns with their conversions, and optional callbacks;
 * registerAll() hands them to SyncManager, which does the listening and writing. Where a reader is
 * set, it gets the pushed row and the values bound for the table, and overwrites some or all of
 * those values through the entity's own model. The callbacks look controllers up when they run, so
 * a controller need not exist yet at registration.
 */
#include "app/PushListeners.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/BankLedgerModel.h"
#include "banking/BanksModel.h"
#include "banking/TransactionModel.h"
#include "core/Fields.h"
#include "core/Registry.h"
#include "parties/SupplierLedger.h"
#include "parties/SupplierLedgerController.h"
#include "parties/SupplierModel.h"
#include "products/UnitModel.h"
#include "purchases/PurchaseDetailsModel.h"
#include "purchases/PurchaseModel.h"
#include "sales/SalesDetailsModel.h"
#include "sales/SalesModel.h"
#include "sync/SyncManager.h"

#include <algorithm>

namespace PushListeners {
namespace {

using K = PushValues::Kind;

// The lines every listener words alike, around its entity's words.
struct Words {
    QString tag;      // "customers" for "[customers]"
    QString rowLine;  // after the tag: "🔁 Syncing customer with server_id: "
    QString invalid;  // "Invalid format or no customer data found: "
    QString failure;  // "Failed to process customer data: "
};

// Puts the tag and a sign before each of the three texts, so "customers" with "Syncing customer
// with server_id: " becomes "[customers] 🔁 Syncing customer with server_id: ". The result is
// filled by position and must follow the field order of PushEvent.
PushEvent event(const QString& name, const QString& payloadKey, const Words& w)
{
    const QString tag = u'[' + w.tag + QStringLiteral("] ");
    return {name, payloadKey, tag + QStringLiteral("🔁 ") + w.rowLine, tag + QStringLiteral("❓ ") + w.invalid,
            tag + QStringLiteral("⚠️ ") + w.failure};
}

// Sets the four names and leaves the rest at the defaults of PushListenerConfig; a maker that sets
// no keys, such as bankAccounts(), relies on those. The parameters are all strings, so two swapped
// ones still compile: the order is service name, log tag, namespace, table.
PushListenerConfig listener(const QString& name, const QString& tag, const QString& ns, const QString& table)
{
    PushListenerConfig c;
    c.name = name;
    // The bare tag has no space after it, unlike the one event() puts before its texts.
    c.tag = u'[' + tag + u']';
    c.namespaceWord = ns;
    c.table = table;
    return c;
}

// Replaces all three texts at once, so an empty argument blanks what was set before.
void lines(PushListenerConfig& c, const QString& skip, const QString& update, const QString& insert)
{
    c.skipLine = skip;
    c.updateLine = update;
    c.insertLine = insert;
}

// Keyed by server_id, else the row's "id" (which then becomes its server_id).
void matchServerIdElseId(PushListenerConfig& c)
{
    // The order of the list is the order of preference: server_id has to stay first.
    c.matchKeys = {QStringLiteral("server_id"), QStringLiteral("id")};
}

// Keyed by the invoice or line number SNO.
void matchSno(PushListenerConfig& c)
{
    // The same name is used for the payload's key and the table's column, so the three settings
    // have to change together.
    c.identityKey = QStringLiteral("SNO");
    c.matchKeys = {QStringLiteral("SNO")};
    c.matchColumn = QStringLiteral("SNO");
    c.keyedByNumber = true;
    // The update and insert texts are left empty here, so a maker sets its own after calling
    // matchSno(); set earlier, they would be lost.
    lines(c, QStringLiteral("❌ No SNO found, skipping..."), {}, {});
}

// A text column, "" when absent, from a reader's optional text.
QVariant orEmpty(const std::optional<QString>& v)
{
    return v.value_or(QString());
}

// What a reader refuses raises; a value the reader wants as text is passed as it came.
QVariantMap record(const QVariantMap& pushed, const sql::Row& values, const QStringList& asPushed)
{
    // Starts from the values already converted for the table and lays the raw pushed ones over
    // them. It serves keys a model needs but the column list lacks: for a sale, SNO is not among
    // the columns, so without this the model would be read without its number. A key missing from
    // the payload goes in as an invalid value.
    QVariantMap r = values;
    for (const QString& key : asPushed)
        r.insert(key, pushed.value(key));
    return r;
}

// The texts are marked Unchanged because the reader settles them, while amount and is_deleted get
// their final form from their column kinds.
PushListenerConfig bankAccounts()
{
    auto c = listener(QStringLiteral("BankAccountSyncService"), QStringLiteral("BankAccountSync"), QStringLiteral("banking"),
                      QStringLiteral("bank_accounts"));
    c.events = {event(QStringLiteral("bankAccountSynced"), QStringLiteral("accounts"),
                      {QStringLiteral("BankAccountSync"), QStringLiteral("Syncing bank account with server_id: "),
                       QStringLiteral("Invalid format or no accounts found: "),
                       QStringLiteral("Failed to process bankAccountSynced data: ")})};
    c.columns = {{QStringLiteral("bank_name"), {}, K::Unchanged},    {QStringLiteral("account_no"), {}, K::Unchanged},
                 {QStringLiteral("amount"), {}, K::Real},            {QStringLiteral("opening_date"), {}, K::Unchanged},
                 {QStringLiteral("updated_at"), {}, K::Unchanged},   {QStringLiteral("is_deleted"), {}, K::Integer}};
    // The model is read from a copy with server_id added, so that key does not slip into the
    // values to be written. Just the four texts are copied back, each as empty text when the model
    // has none; amount and is_deleted stay as converted.
    c.reader = [](const QVariantMap& pushed, sql::Row& v) {
        QVariantMap r = v;
        r.insert(QStringLiteral("server_id"), pushed.value(QStringLiteral("server_id")));
        const BanksModel m = BanksModel::fromMap(r);
        v[QStringLiteral("bank_name")] = orEmpty(m.bank_name);
        v[QStringLiteral("account_no")] = orEmpty(m.account_no);
        v[QStringLiteral("opening_date")] = orEmpty(m.opening_date);
        v[QStringLiteral("updated_at")] = orEmpty(m.updated_at);
    };
    // Built from the stored row and not from the payload, so the controller shows what the table
    // holds. When no BankController is registered, the row is simply stored and nobody is told.
    c.afterWrite = [](const sql::Row& stored) {
        if (auto* banks = Registry::find<BankController>())
            banks->applyPushedAccount(BanksModel::fromMap(stored));
    };
    lines(c, QStringLiteral("❌ No server_id, skipping record"), QStringLiteral("✅ Updated bank account for server_id="),
          QStringLiteral("✅ Inserted bank account for server_id="));
    return c;
}

// There is no reader here, so the column kinds alone decide how a value is stored. Columns given
// by name only take the default kind of PushColumn.
PushListenerConfig bankLedger()
{
    auto c = listener(QStringLiteral("BankAccountLedgerSyncService"), QStringLiteral("bankLedgers"),
                      QStringLiteral("bankLedgers"), QStringLiteral("bank_ledger"));
    c.events = {event(QStringLiteral("bankLedgers"), QStringLiteral("bankLedgers"),
                      {QStringLiteral("bankLedgers"), QStringLiteral("Syncing ledger entry with server_id: "),
                       QStringLiteral("Invalid format or no ledger entries found: "),
                       QStringLiteral("Failed to process bankLedgers data: ")})};
    c.columns = {{QStringLiteral("bank_account_id"), {}, K::Integer}, {QStringLiteral("transaction_type")},
                 {QStringLiteral("amount"), {}, K::Real},             {QStringLiteral("description")},
                 {QStringLiteral("transaction_date")},                {QStringLiteral("transaction_time")},
                 {QStringLiteral("updated_at")},                      {QStringLiteral("is_deleted"), {}, K::Integer}};
    // The one listener in this list that sets this flag; the others keep the default.
    c.prefersOwnId = true;
    // As with bank accounts, an open ledger is handed the row as stored, and a missing controller
    // is no error.
    c.afterWrite = [](const sql::Row& stored) {
        if (auto* ledger = Registry::find<BankLedgerController>())
            ledger->applyPushedLedger(BankLedgerModel::fromJson(stored));
    };
    lines(c, QStringLiteral("❌ No server_id, skipping ledger record"), QStringLiteral("✅ Updated ledger record server_id="),
          QStringLiteral("✅ Inserted ledger record server_id="));
    return c;
}

// The event is "products" but its rows lie under "product", the reverse of customers(), where the
// event is singular and the key plural. Both words are agreed with the sender, so neither can be
// tidied on this side alone.
PushListenerConfig products()
{
    auto c = listener(QStringLiteral("ProductSyncService"), QStringLiteral("products"), QStringLiteral("products"),
                      QStringLiteral("products"));
    c.events = {event(QStringLiteral("products"), QStringLiteral("product"),
                      {QStringLiteral("products"), QStringLiteral("Syncing product with server_id: "),
                       QStringLiteral("Invalid format or no product data found: "),
                       QStringLiteral("Failed to process product data: ")})};
    // A row that comes without a server_id can still be matched by its id, so the skip text below
    // is for rows that have neither.
    matchServerIdElseId(c);
    c.columns = {{QStringLiteral("item_code"), {}, K::Integer}, {QStringLiteral("item_name")},
                 {QStringLiteral("category")},                  {QStringLiteral("manufacture")},
                 {QStringLiteral("brand")},                     {QStringLiteral("p_price"), {}, K::Real},
                 {QStringLiteral("s_price"), {}, K::Real},      {QStringLiteral("margin"), {}, K::Real},
                 {QStringLiteral("quantity"), {}, K::Real},     {QStringLiteral("date")},
                 {QStringLiteral("updated_at")},                {QStringLiteral("is_deleted"), {}, K::Integer}};
    // Set for products, expenses, employees, salaries and units; the other makers leave it at its
    // default.
    c.writesBranch = true;
    lines(c, QStringLiteral("❌ No server_id, skipping product record"),
          QStringLiteral("✅ Updated product record server_id="), QStringLiteral("✅ Inserted product record server_id="));
    return c;
}

// Works like products() with a shorter column list, but does not set writesBranch. Without a
// reader or callbacks, the whole behaviour lies in the keys and column kinds.
PushListenerConfig customers()
{
    auto c = listener(QStringLiteral("CustomerSyncService"), QStringLiteral("customers"), QStringLiteral("customer"),
                      QStringLiteral("customers"));
    c.events = {event(QStringLiteral("customer"), QStringLiteral("customers"),
                      {QStringLiteral("customers"), QStringLiteral("Syncing customer with server_id: "),
                       QStringLiteral("Invalid format or no customer data found: "),
                       QStringLiteral("Failed to process customer data: ")})};
    matchServerIdElseId(c);
    c.columns = {{QStringLiteral("name")},       {QStringLiteral("phone")},
                 {QStringLiteral("address")},    {QStringLiteral("balance"), {}, K::Real},
                 {QStringLiteral("updated_at")}, {QStringLiteral("is_deleted"), {}, K::Integer}};
    lines(c, QStringLiteral("❌ No server_id, skipping customer record"),
          QStringLiteral("✅ Updated customer record server_id="), QStringLiteral("✅ Inserted customer record server_id="));
    return c;
}

// Event and namespace are the singular "customerLedger", while the payload key and the log tag are
// the plural "customerLedgers".
PushListenerConfig customerLedger()
{
    auto c = listener(QStringLiteral("CustomerLedgerSyncService"), QStringLiteral("customerLedgers"),
                      QStringLiteral("customerLedger"), QStringLiteral("customer_ledger"));
    c.events = {event(QStringLiteral("customerLedger"), QStringLiteral("customerLedgers"),
                      {QStringLiteral("customerLedgers"), QStringLiteral("Syncing ledger with server_id: "),
                       QStringLiteral("Invalid format or no ledger data found: "),
                       QStringLiteral("Failed to process ledger data: ")})};
    // sno, ino, payment_type, date and time use the kinds that allow a null, so an entry can go
    // without them. customer_id uses the plain integer kind, as the entry has to belong to a
    // customer.
    c.columns = {{QStringLiteral("customer_id"), {}, K::Integer},  {QStringLiteral("sno"), {}, K::IntegerOrNull},
                 {QStringLiteral("ino"), {}, K::IntegerOrNull},    {QStringLiteral("sales"), {}, K::Real},
                 {QStringLiteral("payment"), {}, K::Real},         {QStringLiteral("return_amount"), {}, K::Real},
                 {QStringLiteral("balance"), {}, K::Real},         {QStringLiteral("payment_type"), {}, K::TextOrNull},
                 {QStringLiteral("date"), {}, K::TextOrNull},      {QStringLiteral("time"), {}, K::TextOrNull},
                 {QStringLiteral("updated_at")},                   {QStringLiteral("is_deleted"), {}, K::Integer}};
    lines(c, QStringLiteral("❌ No server_id, skipping ledger record"), QStringLiteral("✅ Updated ledger record server_id="),
          QStringLiteral("✅ Inserted ledger record server_id="));
    return c;
}

// Rows are matched by id and not by server_id. The spelling "transections" is the name of the
// table and of the payload key, so correcting it here would cut the listener off from both.
PushListenerConfig transactions()
{
    auto c = listener(QStringLiteral("TransectionSyncService"), QStringLiteral("transections"),
                      QStringLiteral("transection"), QStringLiteral("transections"));
    c.events = {event(QStringLiteral("transection"), QStringLiteral("transections"),
                      {QStringLiteral("transections"), QStringLiteral("Syncing transaction with id: "),
                       QStringLiteral("Invalid format or no transaction data found: "),
                       QStringLiteral("Failed to process transaction data: ")})};
    // All three have to be set, since the defaults serve listeners keyed by server_id.
    c.identityKey = QStringLiteral("id");
    c.matchKeys = {QStringLiteral("id")};
    c.matchColumn = QStringLiteral("id");
    c.columns = {{QStringLiteral("type")},        {QStringLiteral("entity_type")}, {QStringLiteral("entity_name")},
                 {QStringLiteral("cash_in")},     {QStringLiteral("cash_out")},    {QStringLiteral("date")},
                 {QStringLiteral("shopId")},      {QStringLiteral("is_deleted")},  {QStringLiteral("updated_at")}};
    // Every value through the journal's own reader.
    c.reader = [](const QVariantMap& pushed, sql::Row& v) {
        const TransactionModel m = TransactionModel::fromMap(pushed);
        v[QStringLiteral("type")] = m.type;
        v[QStringLiteral("entity_type")] = m.entity_type;
        v[QStringLiteral("entity_name")] = m.entity_name;
        v[QStringLiteral("cash_in")] = m.cash_in;
        v[QStringLiteral("cash_out")] = m.cash_out;
        v[QStringLiteral("date")] = m.date;
        v[QStringLiteral("shopId")] = m.shopId;
        v[QStringLiteral("is_deleted")] = m.is_deleted;
        v[QStringLiteral("updated_at")] = m.updated_at;
    };
    lines(c, QStringLiteral("❌ No id, skipping transaction record"), QStringLiteral("✅ Updated transaction record id="),
          QStringLiteral("✅ Inserted transaction record id="));
    return c;
}

// A mix of both ways: balance and is_deleted are settled by their column kinds, the other four by
// the reader.
PushListenerConfig suppliers()
{
    auto c = listener(QStringLiteral("SupplierSyncService"), QStringLiteral("suppliers"), QStringLiteral("supplier"),
                      QStringLiteral("suppliers"));
    c.events = {event(QStringLiteral("supplier"), QStringLiteral("suppliers"),
                      {QStringLiteral("suppliers"), QStringLiteral("Syncing supplier with server_id: "),
                       QStringLiteral("Invalid format or no supplier data found: "),
                       QStringLiteral("Failed to process supplier data: ")})};
    c.columns = {{QStringLiteral("name"), {}, K::Unchanged},    {QStringLiteral("phone"), {}, K::Unchanged},
                 {QStringLiteral("address"), {}, K::Unchanged}, {QStringLiteral("balance"), {}, K::Real},
                 {QStringLiteral("is_deleted"), {}, K::Integer}, {QStringLiteral("updated_at"), {}, K::Unchanged}};
    c.reader = [](const QVariantMap& pushed, sql::Row& v) {
        // server_id is not a column of the list, so it is lent to the model from the payload and
        // not copied back into the values.
        const SupplierModel m = SupplierModel::fromMap(record(pushed, v, {QStringLiteral("server_id")}));
        v[QStringLiteral("name")] = m.name;
        v[QStringLiteral("phone")] = Fields::bind(m.phone);
        v[QStringLiteral("address")] = Fields::bind(m.address);
        // An absent update time is stored as empty text, while phone and address go through
        // Fields::bind.
        v[QStringLiteral("updated_at")] = orEmpty(m.updated_at);
    };
    lines(c, QStringLiteral("❌ No server_id, skipping supplier record"),
          QStringLiteral("✅ Updated supplier record server_id="), QStringLiteral("✅ Inserted supplier record server_id="));
    return c;
}

// One listener with two events that write the same table. They differ in the payload key,
// "supplier_ledgers" or "accounts", and in the log tag; keys, columns, reader and callback are
// shared, so a change to any of these affects both events.
PushListenerConfig supplierLedger()
{
    auto c = listener(QStringLiteral("SupplierLedgerSyncService"), QStringLiteral("supplier_ledgers"),
                      QStringLiteral("supplierLedgers"), QStringLiteral("supplier_ledger"));
    c.events = {event(QStringLiteral("supplierLedgers"), QStringLiteral("supplier_ledgers"),
                      {QStringLiteral("supplier_ledgers"), QStringLiteral("Syncing ledger with server_id: "),
                       QStringLiteral("Invalid format or no ledger data found: "),
                       QStringLiteral("Failed to process ledger data: ")}),
                event(QStringLiteral("supplierLedgerSynced"), QStringLiteral("accounts"),
                      {QStringLiteral("supplierLedgerSynced"), QStringLiteral("Syncing account with server_id: "),
                       QStringLiteral("Invalid format or no accounts found: "),
                       QStringLiteral("Failed to process supplierLedgerSynced data: ")})};
    // Each column is passed on Unchanged because the reader below sets all thirteen from the
    // model.
    c.columns = {{QStringLiteral("sno"), {}, K::Unchanged, 0, true},
                 {QStringLiteral("supplier_id"), {}, K::Unchanged},
                 {QStringLiteral("ino"), {}, K::Unchanged},
                 {QStringLiteral("purchase"), {}, K::Unchanged},
                 {QStringLiteral("payment"), {}, K::Unchanged},
                 {QStringLiteral("return_amount"), {}, K::Unchanged},
                 {QStringLiteral("balance"), {}, K::Unchanged},
                 {QStringLiteral("payment_type"), {}, K::Unchanged},
                 {QStringLiteral("description"), {}, K::Unchanged},
                 {QStringLiteral("date"), {}, K::Unchanged},
                 {QStringLiteral("time"), {}, K::Unchanged},
                 {QStringLiteral("is_deleted"), {}, K::Unchanged},
                 {QStringLiteral("updated_at"), {}, K::Unchanged}};
    // Through the ledger's reader; the kind also comes as "paymentType", and a
    // row without a description keeps an empty one.
    c.reader = [](const QVariantMap& pushed, sql::Row& v) {
        // The gaps are filled in this copy before the model is read, since the model looks for
        // payment_type and description by those names.
        QVariantMap r = record(pushed, v, {QStringLiteral("server_id")});
        // Just a null counts as missing. A payload with paymentType "Cash" and no payment_type is
        // read as "Cash"; when both are there, payment_type wins.
        if (r.value(QStringLiteral("payment_type")).isNull())
            r.insert(QStringLiteral("payment_type"), pushed.value(QStringLiteral("paymentType")));
        if (r.value(QStringLiteral("description")).isNull())
            r.insert(QStringLiteral("description"), QString());
        const SupplierLedger m = SupplierLedger::fromMap(r);
        v[QStringLiteral("sno")] = m.sno;
        v[QStringLiteral("supplier_id")] = Fields::bind(m.supplier_id);
        v[QStringLiteral("ino")] = Fields::bind(m.ino);
        v[QStringLiteral("purchase")] = m.purchase;
        v[QStringLiteral("payment")] = m.payment;
        v[QStringLiteral("return_amount")] = m.return_amount;
        v[QStringLiteral("balance")] = m.balance;
        v[QStringLiteral("payment_type")] = m.payment_type;
        v[QStringLiteral("description")] = m.description;
        v[QStringLiteral("date")] = m.date;
        v[QStringLiteral("time")] = m.time;
        v[QStringLiteral("is_deleted")] = m.is_deleted;
        v[QStringLiteral("updated_at")] = m.updated_at;
    };
    // The ledger shown re-reads once when the payload changed one of its supplier's rows.
    c.afterPayload = [](const QList<sql::Row>& stored) {
        auto* ledger = Registry::find<SupplierLedgerController>();
        // With no ledger registered or no supplier on show there is nothing to refresh, and the
        // rows are already in the table.
        if (!ledger || !ledger->shownSupplier())
            return;
        const qint64 shown = *ledger->shownSupplier();
        // Tells whether a stored row is among those on show, by server_id. This catches an entry
        // that has moved away: with supplier 7 shown, a listed row now stored under supplier 9
        // fails the supplier test, yet the list has to be read again to drop it.
        const auto listed = [ledger](const QVariant& serverId) {
            return std::any_of(ledger->ledgerList().cbegin(), ledger->ledgerList().cend(),
                               [&](const SupplierLedger& r) { return r.server_id == serverId.toString(); });
        };
        for (const sql::Row& r : stored) {
            if (r.value(QStringLiteral("supplier_id")).toLongLong() == shown || listed(r.value(QStringLiteral("server_id")))) {
                // A failed re-read stays in the ledger's state for its page, which keeps the rows it showed.
                ledger->keepReload(ledger->fetchLedgerBySuppler(shown));
                // The first row that matters is enough, as the re-read fetches the supplier's
                // whole ledger.
                return;
            }
        }
    };
    lines(c, QStringLiteral("❌ No server_id, skipping ledger record"), QStringLiteral("✅ Updated ledger record server_id="),
          QStringLiteral("✅ Inserted ledger record server_id="));
    return c;
}

// The invoice header columns of sales and purchases, by their own names.
QList<PushColumn> headerColumns(const QString& party, const QString& partyName, const QString& oldBalance,
                                const QString& date)
{
    // Four names differ between the two tables and are passed in; note that the date column is
    // "date" for sales and "Date" for purchases. The four columns marked Unchanged apart from none
    // other, party, name, date and updated_at, are the ones both readers fill, so a new Unchanged
    // column would be written just as it was pushed.
    return {{party, {}, K::Unchanged},
            {partyName, {}, K::Unchanged},
            {oldBalance, {}, K::Real},
            {QStringLiteral("TotalAmount"), {}, K::Real},
            {QStringLiteral("Discount"), {}, K::Real},
            {QStringLiteral("NetAmount"), {}, K::Real},
            {QStringLiteral("Paid"), {}, K::Real},
            {QStringLiteral("Balance"), {}, K::Real},
            {date, {}, K::Unchanged},
            {QStringLiteral("is_deleted"), {}, K::Integer},
            {QStringLiteral("updated_at"), {}, K::Unchanged}};
}

// The line columns of sales and purchases.
QList<PushColumn> lineColumns()
{
    // The seven Unchanged columns are exactly those readLine() fills, and the amounts and
    // is_deleted are settled by their kinds. Keep the two in step when a column is added.
    return {{QStringLiteral("ProductID"), {}, K::Unchanged}, {QStringLiteral("ProductName"), {}, K::Unchanged},
            {QStringLiteral("UnitPrice"), {}, K::Real},      {QStringLiteral("Quantity"), {}, K::Real},
            {QStringLiteral("Discount"), {}, K::Real},       {QStringLiteral("Total"), {}, K::Real},
            {QStringLiteral("Margin"), {}, K::Real},         {QStringLiteral("name"), {}, K::Unchanged},
            {QStringLiteral("InvoiceID"), {}, K::Unchanged}, {QStringLiteral("date"), {}, K::Unchanged},
            {QStringLiteral("time"), {}, K::Unchanged},      {QStringLiteral("is_deleted"), {}, K::Integer},
            {QStringLiteral("updated_at"), {}, K::Unchanged}};
}

// Keyed by the invoice number through matchSno(), which also supplies the text for a row without
// one.
PushListenerConfig sales()
{
    auto c = listener(QStringLiteral("SalesSyncService"), QStringLiteral("sales"), QStringLiteral("sales"),
                      QStringLiteral("sales"));
    c.events = {event(QStringLiteral("sales"), QStringLiteral("sales"),
                      {QStringLiteral("sales"), QStringLiteral("Syncing sale with SNO: "),
                       QStringLiteral("Invalid format or no sales data: "), QStringLiteral("Error processing sales data: ")})};
    matchSno(c);
    c.columns = headerColumns(QStringLiteral("CID"), QStringLiteral("CName"), QStringLiteral("COldBalance"),
                              QStringLiteral("date"));
    c.reader = [](const QVariantMap& pushed, sql::Row& v) {
        // SNO is lent to the model as it was pushed. The money columns are not copied back, so
        // they stay as the Real kind converted them.
        const SalesModel m = SalesModel::fromMap(record(pushed, v, {QStringLiteral("SNO")}));
        v[QStringLiteral("CID")] = Fields::bind(m.CID);
        v[QStringLiteral("CName")] = Fields::bind(m.CName);
        v[QStringLiteral("date")] = Fields::bind(m.date);
        v[QStringLiteral("updated_at")] = Fields::bind(m.updated_at);
    };
    // These come after matchSno(), which leaves both texts empty.
    c.updateLine = QStringLiteral("✅ Updated sale SNO=");
    c.insertLine = QStringLiteral("✅ Inserted sale SNO=");
    return c;
}

// Sale and purchase lines share their layout; each is read by its own record.
template <class Line>
void readLine(const QVariantMap& pushed, sql::Row& v)
{
    // Line is SalesDetailsModel or PurchaseDetailsModel, and both have to offer the fields named
    // below. As in the other readers, SNO comes raw from the payload because it is not a column of
    // the list.
    const Line m = Line::fromMap(record(pushed, v, {QStringLiteral("SNO")}));
    v[QStringLiteral("ProductID")] = Fields::bind(m.ProductID);
    v[QStringLiteral("InvoiceID")] = Fields::bind(m.InvoiceID);
    v[QStringLiteral("ProductName")] = Fields::bind(m.ProductName);
    v[QStringLiteral("name")] = Fields::bind(m.name);
    v[QStringLiteral("date")] = Fields::bind(m.date);
    v[QStringLiteral("time")] = Fields::bind(m.time);
    // Chosen at compile time by which field the record has: updatedAt if it exists, else
    // updated_at. Both end up in the column updated_at. The branch not taken is never compiled for
    // that record, and a record with neither field does not build.
    if constexpr (requires { m.updatedAt; })
        v[QStringLiteral("updated_at")] = Fields::bind(m.updatedAt);
    else
        v[QStringLiteral("updated_at")] = Fields::bind(m.updated_at);
}

// Three close spellings are in play: the event and namespace are "saleDetails", the log tag is
// "salesDetails", and the payload key and table are "sales_details".
PushListenerConfig saleLines()
{
    auto c = listener(QStringLiteral("SalesDetailsSyncService"), QStringLiteral("salesDetails"),
                      QStringLiteral("saleDetails"), QStringLiteral("sales_details"));
    c.events = {event(QStringLiteral("saleDetails"), QStringLiteral("sales_details"),
                      {QStringLiteral("salesDetails"), QStringLiteral("Syncing SNO: "),
                       QStringLiteral("Invalid format or no sales details data: "),
                       QStringLiteral("Error processing sales details: ")})};
    matchSno(c);
    c.columns = lineColumns();
    // The template is named with its record type, so the plain function is stored as the reader
    // and needs no lambda.
    c.reader = readLine<SalesDetailsModel>;
    c.updateLine = QStringLiteral("✅ Updated sales detail SNO=");
    c.insertLine = QStringLiteral("✅ Inserted sales detail SNO=");
    return c;
}

// The event and table are the plural "purchases", while the payload key and log tag are the
// singular "purchase".
PushListenerConfig purchases()
{
    auto c = listener(QStringLiteral("PurchaseSyncService"), QStringLiteral("purchase"), QStringLiteral("purchases"),
                      QStringLiteral("purchases"));
    c.events = {event(QStringLiteral("purchases"), QStringLiteral("purchase"),
                      {QStringLiteral("purchase"), QStringLiteral("Syncing SNO: "),
                       QStringLiteral("Invalid format or no purchase data: "),
                       QStringLiteral("Error processing purchase data: ")})};
    matchSno(c);
    // Set for purchase headers alone; sales() and the two line listeners leave it at its default.
    c.keepsNoLocalId = true;
    c.columns = headerColumns(QStringLiteral("SID"), QStringLiteral("SName"), QStringLiteral("SOldBalance"),
                              QStringLiteral("Date"));
    // The counterpart of the reader in sales(), with the supplier's columns for the customer's.
    // The model calls its update time updatedAt, but the column stays updated_at.
    c.reader = [](const QVariantMap& pushed, sql::Row& v) {
        const PurchaseModel m = PurchaseModel::fromMap(record(pushed, v, {QStringLiteral("SNO")}));
        v[QStringLiteral("SID")] = Fields::bind(m.SID);
        v[QStringLiteral("SName")] = Fields::bind(m.SName);
        v[QStringLiteral("Date")] = Fields::bind(m.Date);
        v[QStringLiteral("updated_at")] = Fields::bind(m.updatedAt);
    };
    c.updateLine = QStringLiteral("✅ Updated purchase SNO=");
    c.insertLine = QStringLiteral("✅ Inserted purchase SNO=");
    return c;
}

// The same columns, keys and reader template as saleLines(), so a change to lineColumns() or
// readLine() reaches both tables.
PushListenerConfig purchaseLines()
{
    auto c = listener(QStringLiteral("PurchaseDetailsSyncService"), QStringLiteral("purchase_details"),
                      QStringLiteral("purchaseDetails"), QStringLiteral("purchase_details"));
    c.events = {event(QStringLiteral("purchaseDetails"), QStringLiteral("purchase_details"),
                      {QStringLiteral("purchase_details"), QStringLiteral("Syncing SNO: "),
                       QStringLiteral("Invalid format or no data: "), QStringLiteral("Error processing data: ")})};
    matchSno(c);
    c.columns = lineColumns();
    c.reader = readLine<PurchaseDetailsModel>;
    c.updateLine = QStringLiteral("✅ Updated purchase_detail SNO=");
    c.insertLine = QStringLiteral("✅ Inserted purchase_detail SNO=");
    return c;
}

// The names do not follow one pattern: the event is "expenditureSynced", its rows lie under
// "expenditures", and the table is "tbl_expenditure".
PushListenerConfig expenses()
{
    auto c = listener(QStringLiteral("ExpenditureSyncService"), QStringLiteral("expenditure"),
                      QStringLiteral("expenditure"), QStringLiteral("tbl_expenditure"));
    c.events = {event(QStringLiteral("expenditureSynced"), QStringLiteral("expenditures"),
                      {QStringLiteral("expenditure"), QStringLiteral("Syncing record with server_id: "),
                       QStringLiteral("Invalid or empty data: "), QStringLiteral("Failed to process expenditure data: ")})};
    matchServerIdElseId(c);
    // Unlike products and customers, the list has no updated_at; the same holds for employees and
    // salaries.
    c.columns = {{QStringLiteral("expense")},  {QStringLiteral("amount"), {}, K::Real}, {QStringLiteral("date")},
                 {QStringLiteral("time")},     {QStringLiteral("given_by")},            {QStringLiteral("details")},
                 {QStringLiteral("type")},     {QStringLiteral("bank")},                {QStringLiteral("is_deleted"), {}, K::Integer}};
    c.writesBranch = true;
    lines(c, QStringLiteral("❌ No server_id, skipping expenditure record"),
          QStringLiteral("✅ Updated expenditure with server_id="), QStringLiteral("✅ Inserted expenditure with server_id="));
    return c;
}

// Matched by server_id or else id, with no reader, so the column kinds alone shape the stored row.
PushListenerConfig employees()
{
    auto c = listener(QStringLiteral("EmployeeSyncService"), QStringLiteral("employee"), QStringLiteral("employee"),
                      QStringLiteral("employees"));
    c.events = {event(QStringLiteral("employeeSynced"), QStringLiteral("employees"),
                      {QStringLiteral("employee"), QStringLiteral("Syncing employee with server_id: "),
                       QStringLiteral("Invalid or empty data: "), QStringLiteral("Failed to process employee data: ")})};
    matchServerIdElseId(c);
    // status is the one column here given a further value, 1, after its kind; is_deleted, also an
    // integer, goes without.
    c.columns = {{QStringLiteral("name")},          {QStringLiteral("cnic")},
                 {QStringLiteral("contact")},       {QStringLiteral("designation")},
                 {QStringLiteral("salary"), {}, K::Real}, {QStringLiteral("joining_date")},
                 {QStringLiteral("status"), {}, K::Integer, 1}, {QStringLiteral("is_deleted"), {}, K::Integer}};
    c.writesBranch = true;
    lines(c, QStringLiteral("❌ No server_id, skipping employee record"),
          QStringLiteral("✅ Updated employee with server_id="), QStringLiteral("✅ Inserted employee with server_id="));
    return c;
}

// Event and payload key are the same words as in employees(). The two listeners are told apart by
// their namespace, "employeeSalaries" here and "employee" there, and by the table they write.
PushListenerConfig salaries()
{
    auto c = listener(QStringLiteral("EmployeeSalariesSyncService"), QStringLiteral("employee-salaries"),
                      QStringLiteral("employeeSalaries"), QStringLiteral("employee_salaries"));
    c.events = {event(QStringLiteral("employeeSynced"), QStringLiteral("employees"),
                      {QStringLiteral("employee-salaries"), QStringLiteral("Syncing salary with server_id: "),
                       QStringLiteral("Invalid or empty data: "), QStringLiteral("Failed to process salary data: ")})};
    matchServerIdElseId(c);
    // employee_id ties the salary to its employee and is stored as a number, like amount; the date
    // and payment columns take the default kind.
    c.columns = {{QStringLiteral("employee_id"), {}, K::Integer}, {QStringLiteral("amount"), {}, K::Real},
                 {QStringLiteral("paid_on")},                     {QStringLiteral("payment_type")},
                 {QStringLiteral("bank_info")},                   {QStringLiteral("notes")},
                 {QStringLiteral("date")},                        {QStringLiteral("time")},
                 {QStringLiteral("is_deleted"), {}, K::Integer}};
    c.writesBranch = true;
    lines(c, QStringLiteral("❌ No server_id, skipping salary record"), QStringLiteral("✅ Updated salary with server_id="),
          QStringLiteral("✅ Inserted salary with server_id="));
    return c;
}

// Keyed by id, so server_id is an ordinary column here and may be empty. The update time is in a
// column spelled updatedAt, not updated_at as in the other tables that list one.
PushListenerConfig units()
{
    auto c = listener(QStringLiteral("UnitSyncService"), QStringLiteral("units"), QStringLiteral("units"),
                      QStringLiteral("units"));
    c.events = {event(QStringLiteral("units"), QStringLiteral("units"),
                      {QStringLiteral("units"), QStringLiteral("Syncing unit with id: "),
                       QStringLiteral("Invalid format or no unit data found: "),
                       QStringLiteral("Failed to process unit data: ")})};
    c.identityKey = QStringLiteral("id");
    c.matchKeys = {QStringLiteral("id")};
    c.matchColumn = QStringLiteral("id");
    c.columns = {{QStringLiteral("server_id")}, {QStringLiteral("unit_name")}, {QStringLiteral("is_deleted")},
                 {QStringLiteral("updatedAt")}};
    c.writesBranch = true;
    // Every value through the unit's own reader.
    c.reader = [](const QVariantMap& pushed, sql::Row& v) {
        const UnitModel m = UnitModel::fromMap(pushed);
        // An empty server_id is stored as a null and not as empty text, so a unit without one can
        // be told from a unit that has one.
        v[QStringLiteral("server_id")] = m.server_id.isEmpty() ? QVariant() : QVariant(m.server_id);
        v[QStringLiteral("unit_name")] = m.unit_name;
        v[QStringLiteral("is_deleted")] = m.is_deleted;
        v[QStringLiteral("updatedAt")] = m.updatedAt;
    };
    // Units alone set their own reconnection options; the other makers keep the defaults. The
    // pause after giving up is 60000 ms, one minute.
    c.options.reconnectionAttempts = 3;
    c.options.reconnectionDelay = 1000;
    // After the three quick attempts it goes on trying, slowly, as the others do.
    c.options.retryAfterGivingUpMs = 60000;
    lines(c, QStringLiteral("❌ No id, skipping unit record"), QStringLiteral("✅ Updated unit record id="),
          QStringLiteral("✅ Inserted unit record id="));
    return c;
}

} // namespace

// Builds each configuration and adds it at once, in the order of the array. A new maker takes
// effect only when it is listed here, and it has to take no arguments and return its configuration
// by value to fit the Make type.
void registerAll()
{
    using Make = PushListenerConfig (*)();
    // The order in which they start.
    const Make makers[] = {bankAccounts, bankLedger, products,      customers, customerLedger, transactions,
                           suppliers,    supplierLedger, sales,     saleLines, purchases,      purchaseLines,
                           expenses,     employees,  salaries,      units};
    for (Make make : makers)
        SyncManager::instance().add(make());
}

} // namespace PushListeners
