/*
 * Pins down, as plain text, what each listed table does with one fixed record. cases() pairs every
 * table with functions that insert, upload and download; formsOf() runs them for one table, going
 * back to a fresh start before each way of bringing the record in, and joins the resulting rows
 * into one text. masked() then names the values that change from run to run, and the test compares
 * the result with that table's golden text. The functions in the list keep a reference to the test
 * server, so the server has to outlive the list.
 */
#include "SyncFixtures.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/CashFlowController.h"
#include "banking/CashInHandController.h"
#include "banking/TransactionController.h"
#include "core/Registry.h"
#include "core/Sql.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"
#include "payroll/EmployeeController.h"
#include "payroll/EmployeeSalaryController.h"
#include "payroll/ExpenditureController.h"
#include "payroll/ExpensesTypeController.h"
#include "products/ProductLedgerController.h"
#include "products/ProductsController.h"
#include "products/UnitController.h"
#include "purchases/PurchaseTable.h"
#include "sales/SaleTable.h"
#include "settings/ShopDetailsController.h"
#include "sync/SyncManager.h"
#include "users/UserController.h"
#include "users/UserStore.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

// What every synced table stores, sends and merges, written down once and
// compared: a fixed record inserted and read back, the upload of that row,
// a fixed downloaded element merged, and the same element pushed. Values the
// clock makes (new ids, server ids, times of now) are shown as <id>,
// <server id>, <now> and <today>.
namespace {

using Json = QByteArray;

// The type is written before the value because SQLite stores a type with each value: 7, 7.0 and
// "7" come out as int 7, real 7 and text "7". A column that changes type therefore changes the
// form even when the number stays the same.
QString valueText(const QVariant& v)
{
    // Checked before the type, because a null can carry a type of its own and would otherwise look
    // like an empty text or a zero.
    if (v.isNull())
        return QStringLiteral("null");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QStringLiteral("int ") + v.toString();
    case QMetaType::Double:
        // The shortest digits that read back as the same double: 100.46 prints as 100.46, without
        // the tail of its binary value, while a difference in a late decimal still shows.
        return QStringLiteral("real ") + QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QString:
        return QStringLiteral("text \"") + v.toString() + u'"';
    case QMetaType::QByteArray:
        return QStringLiteral("blob ") + QString::fromLatin1(v.toByteArray().toHex());
    default:
        // A type with no case above still shows its name, so a new kind of value cannot pass for
        // one of the others.
        return QString::fromLatin1(v.typeName()) + u' ' + v.toString();
    }
}

QString rowsText(const QList<sql::Row>& rows)
{
    QString out;
    for (const sql::Row& r : rows) {
        out += QStringLiteral("  row\n");
        for (auto it = r.cbegin(); it != r.cend(); ++it)
            out += QStringLiteral("    ") + it.key() + QStringLiteral(" = ") + valueText(it.value()) + u'\n';
    }
    // An empty table gets a line of its own, so that "nothing stored" is a result the golden text
    // can hold.
    return out.isEmpty() ? QStringLiteral("  none\n") : out;
}

QList<sql::Row> tableRows(const QString& table)
{
    // A table name cannot be bound as a parameter, so it is joined into the statement; the callers
    // pass only names from the Case list. The order by rowid keeps the text stable if a table ends
    // up with more than one row.
    return sql::query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"));
}

// Bare numbers arrive as numbers and quoted ones as strings, which takes the models through both
// kinds of input. Text that does not parse gives an empty map, not an error.
QVariantMap mapOf(const Json& json)
{
    return QJsonDocument::fromJson(json).object().toVariantMap();
}

// Keeps the record as JSON, the form in which the merge and push code receives an element; mapOf()
// serves the models instead.
QJsonObject objectOf(const Json& json)
{
    return QJsonDocument::fromJson(json).object();
}

// The clock's values between two moments (milliseconds since the epoch) shown by name.
QString masked(QString text, qint64 fromMs, qint64 toMs)
{
    // Allows a second of slack on both sides: a window from 5000 to 7000 accepts 4000 to 8000. A
    // number outside it is left as it is, so an id made from a wrong time shows up in the
    // comparison.
    const auto inWindow = [&](qint64 ms) { return ms >= fromMs - 1000 && ms <= toMs + 1000; };
    static const QRegularExpression serverId(QStringLiteral("\\b(\\d{13})_local_\\d+\\b"));
    static const QRegularExpression longId(QStringLiteral("\\b(\\d{19})\\b"));
    static const QRegularExpression stamp(
        QStringLiteral("(\\d{4}-\\d{2}-\\d{2})[T ]\\d{2}:\\d{2}:\\d{2}(\\.\\d{1,3})?Z?"));
    // Rebuilds text from the pieces between the matches and what by returns for each match. text
    // is assigned only after the loop, when the iterator is done with it, and the tail behind the
    // last match has to be added or the end of the form would be lost. Without a match the text
    // comes back unchanged.
    const auto replace = [&](const QRegularExpression& re, const std::function<QString(const QRegularExpressionMatch&)>& by) {
        QString out;
        qsizetype last = 0;
        for (auto it = re.globalMatch(text); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += text.mid(last, m.capturedStart() - last);
            out += by(m);
            last = m.capturedEnd();
        }
        text = out + text.mid(last);
    };
    replace(serverId, [&](const QRegularExpressionMatch& m) {
        return inWindow(m.captured(1).toLongLong()) ? QStringLiteral("<server id>") : m.captured(0);
    });
    replace(longId, [&](const QRegularExpressionMatch& m) {
        // The id is read as nanoseconds: 1741064767000123456 / 1000000 gives 1741064767000 ms,
        // which is held against the window. A number too large for qint64 reads as 0, falls
        // outside and stays visible.
        return inWindow(m.captured(1).toLongLong() / 1000000) ? QStringLiteral("<id>") : m.captured(0);
    });
    // Near midnight the UTC day and the local day differ, and a stored time may use either, so
    // both count as today.
    const QString todayUtc = QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate);
    const QString todayLocal = QDate::currentDate().toString(Qt::ISODate);
    // Only the day is compared here, not the window. The records' 2025-03-04T05:06:07.000Z
    // therefore stays in the form and shows that a given time was kept, while a time of today
    // becomes <now> as a whole, fraction and Z included.
    replace(stamp, [&](const QRegularExpressionMatch& m) {
        const QString day = m.captured(1);
        return day == todayUtc || day == todayLocal ? QStringLiteral("<now>") : m.captured(0);
    });
    // Dates in this order are compared with the local day only. The 03-04-2025 of the records
    // stays visible, which tells a kept date from one filled in by the clock.
    return text.replace(QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")), QStringLiteral("<today>"));
}

// One synced table: how a record is inserted, how a stored row is uploaded,
// how a downloaded element is stored, and the listener of its pushes.
struct Case {
    // Also names the test row and the golden file, so renaming it means renaming that file.
    QString table;
    Json record; // the inserted record, also the downloaded and pushed element
    // Plain std::function members hide the model and controller types, which lets one test body
    // run every table.
    std::function<void(const Json&)> insert;
    // Receives the first stored row and returns the sent JSON as text. The shop_details entry
    // ignores the row and reads what its controller really sent.
    std::function<QString(const sql::Row&)> upload;
    std::function<void(const QJsonObject&)> download;
    QString listener; // empty: no pushes
};

template <class C>
C& controller()
{
    // qFatal ends the process, so the dereference below is reached only with a controller that was
    // found. Without one no form could be made.
    C* c = Registry::find<C>();
    if (!c)
        qFatal("no controller");
    return *c;
}

// qFail notes the failure but by default does not leave the calling function, as this is no macro:
// formsOf() goes on, and the failure is reported with the line below, not the caller's.
void require(const Outcome& o)
{
    if (!o.ok())
        QTest::qFail(qPrintable(o.error()), __FILE__, __LINE__);
}

// The same check for calls that return a value; the value itself is dropped, because the forms
// read the table instead.
template <class T>
void require(const Result<T>& r)
{
    if (!r)
        QTest::qFail(qPrintable(r.error()), __FILE__, __LINE__);
}

std::function<QString(const sql::Row&)> uploadedBy(const UploadPlan& plan)
{
    // Copies toPayload out of the plan, since the plan passed in is a temporary that is gone by
    // the time the function runs.
    return [toPayload = plan.toPayload](const sql::Row& row) { return toPayload(row).text(); };
}

std::function<void(const QJsonObject&)> mergedBy(const MergePlan& plan)
{
    // The whole plan is captured by value for the same reason: the merge happens long after the
    // list was built.
    return [plan](const QJsonObject& e) {
        const MergeStats s = RowMerger::merge(plan, QJsonArray{e});
        // Exactly one insert is expected. An element that was skipped, or counted as an update of
        // a row already there, fails here and not only as a difference in the text.
        if (s.inserted != 1)
            QTest::qFail("the element was not merged", __FILE__, __LINE__);
    };
}

// Building the list inserts and sends nothing; the functions run later, from formsOf(). Many
// records mix quoted and bare numbers and carry amounts with three decimals, so the forms show how
// a table converts and rounds them. Adding a table takes one entry here and one golden file.
QList<Case> cases(TestSyncServer& server)
{
    // Pulls the element through the server at the path, by the controller's sync.
    const auto pulledAt = [&server](const QString& path, std::function<void(fixtures::OkCallback)> pull) {
        // path and pull are copied into the function, while server stays a reference.
        return [&server, path, pull](const QJsonObject& e) {
            // The element is the data object itself, not a list of one.
            const QJsonObject body{{QStringLiteral("success"), true}, {QStringLiteral("data"), e}};
            // The answer has to be in place before the pull starts, or the request would find
            // nothing at the path.
            server.addRest(QStringLiteral("GET"), path, 200, QString::fromUtf8(QJsonDocument(body).toJson()));
            // Waits for the sync's callback, so the table is read only after the pull has ended,
            // well or badly.
            const auto [ok, why] = fixtures::await(pull);
            if (!ok)
                QTest::qFail(qPrintable(why), __FILE__, __LINE__);
        };
    };
    QList<Case> out;
    // The result of this insert is not looked at here; an insert that stores nothing would show as
    // "none" under "stored". The password goes in as PasswordInput::Stored and appears in the form
    // in whatever shape the table holds it.
    out << Case{"users",
                R"({"id":"41","server_id":"u-41","name":"Asha","email":"asha@shop.example",
                    "password":"$2b$10$abcdefghijklmnopqrstuuABCDEFGHIJKLMNOPQRSTUVWXYZ01234","role":"staff",
                    "branchId":7,"lastlogin":"2025-03-04T05:06:07.000Z","updated_at":"2025-03-04T05:06:07.000Z",
                    "is_deleted":0,"sync_status":"pending"})",
                [](const Json& j) { UserStore::insert(UserModel::fromMap(mapOf(j)), PasswordInput::Stored); },
                uploadedBy(UserController::uploadPlan()),
                mergedBy(UserController::mergePlan()), {}};
    // This table has no plan in the list: saving, uploading and merging all go through the
    // controller's own calls.
    out << Case{"shop_details",
                R"({"id":"51","server_id":"s-51","branchId":"7","shop_name":"Corner Shop","shop_phone":"0300",
                    "shop_address":"Main Road","shop_currency":"PKR","sale_invoice_note":"Thanks","barcode_width":300,
                    "salary_alert_enabled":true,"updated_at":"2025-03-04T05:06:07.000Z","sync_status":"synced"})",
                [](const Json& j) {
                    QVariantMap m = mapOf(j);
                    // Without this the model would be saved with the record's id 51. The download
                    // below keeps the id, so the two forms can differ in that column.
                    m.remove(QStringLiteral("id"));
                    require(controller<ShopDetailsController>().saveShopDetails(ShopDetails::fromMap(m)));
                },
                [&server](const sql::Row&) {
                    // The spelling of the namespace and of both events has to match what the
                    // controller uses, odd as it is; a corrected name here would leave the upload
                    // without an answer.
                    const QString ns = QStringLiteral("/bussinessSetting");
                    server.script(ns, QStringLiteral("syncBussinessSetting"),
                                  {TestSyncServer::replyEvent(QStringLiteral("bussinsessSettingSynced"),
                                                              QStringLiteral(R"({"success":true})"))});
                    // The controller picks the pending row by itself, which is why the row passed
                    // in has no name. Its result is not used: what counts is the frame the server
                    // recorded.
                    fixtures::await([](fixtures::OkCallback done) {
                        controller<ShopDetailsController>().uploadPendingShopDetailsViaSocket(done);
                    });
                    const QStringList frames = server.eventFrames(ns, QStringLiteral("syncBussinessSetting"));
                    // The text is the event's whole argument list, not a bare payload as for the
                    // tables that use a plan.
                    return frames.isEmpty() ? QStringLiteral("nothing sent") : frames.first();
                },
                [](const QJsonObject& e) {
                    if (!controller<ShopDetailsController>().upsertShopDetails(ShopDetails::fromJson(e)))
                        QTest::qFail("not merged", __FILE__, __LINE__);
                },
                {}};
    // The margin fits the prices, 120.5 - 100.456 = 20.044, so rounding of each of the three can
    // be followed in the form. The upload builds its plan at the time of the call, where
    // uploadedBy() copies the payload function while the list is built.
    out << Case{"products",
                R"({"id":61,"item_code":"1001","item_name":"Rice","category":"Food","manufacture":"Mills",
                    "brand":"Gold","p_price":"100.456","s_price":120.5,"margin":20.044,"quantity":"12.5",
                    "low_quantity_threshold":3,"unit":"kg","date":"03-04-2025","branchId":7,"server_id":"p-61",
                    "is_deleted":0,"updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) { require(controller<ProductsController>().addProduct(ProductsModel::fromMap(mapOf(j)))); },
                [](const sql::Row& row) { return ProductsController::uploadPlan().toPayload(row).text(); },
                mergedBy(ProductsController::mergePlan()), QStringLiteral("ProductSyncService")};
    // updatedAt and updated_at hold different times on purpose of the comparison: 05:06:07 on the
    // 4th against 06:07:08 on the 5th. The form shows which of the two ends up in the row.
    out << Case{"units",
                R"({"id":71,"server_id":"un-71","branchId":7,"unit_name":"Dozen","is_deleted":0,
                    "updatedAt":"2025-03-04T05:06:07.000Z","updated_at":"2025-03-05T06:07:08.000Z"})",
                [](const Json& j) { require(controller<UnitController>().addUnit(UnitModel::fromMap(mapOf(j)))); },
                uploadedBy(UnitController::uploadPlan()), mergedBy(UnitController::mergePlan()),
                QStringLiteral("UnitSyncService")};
    // The quantities add up, 10 + 2.5 - 1 = 11.5, with the purchase quantity quoted and the rest
    // bare. The row is keyed by sno here, not id.
    out << Case{"product_ledger",
                R"({"sno":81,"invoice_no":"12","item_code":1001,"available_quantity":10,"purchase_quantity":"2.5",
                    "margin":1.234,"purchase_return":0,"sale_quantity":1,"sale_return":0,"remaining_quantity":11.5,
                    "description":"Purchase","date":"03-04-2025","time":"05:06:07 AM","branchId":7,"is_deleted":0,
                    "server_id":"pl-81","updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) {
                    require(controller<ProductLedgerController>().addItem(ProductLedgerModel::fromMap(mapOf(j))));
                },
                uploadedBy(ProductLedgerController::uploadPlan()), mergedBy(ProductLedgerController::mergePlan()), {}};
    // The amount is a quoted number with three decimals, so both its stored type and its rounding
    // can be read from the form.
    out << Case{"bank_accounts",
                R"({"id":91,"server_id":"b-91","branchId":7,"bank_name":"City Bank","account_no":"0012",
                    "amount":"1250.456","opening_date":"03-04-2025","is_deleted":0,
                    "updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) { require(controller<BankController>().addBank(BanksModel::fromMap(mapOf(j)))); },
                uploadedBy(BankController::uploadPlan()), mergedBy(BankController::mergePlan()),
                QStringLiteral("BankAccountSyncService")};
    // The case inserts no bank account 91 itself; the ledger row only carries the number. An
    // amount of 250.005 lies halfway between two cents, where a change in rounding shows first.
    out << Case{"bank_ledger",
                R"({"id":92,"server_id":"bl-92","branchId":7,"bank_account_id":91,"transaction_type":"Deposit",
                    "amount":250.005,"balance":"1500.46","description":"Till","transaction_date":"03-04-2025",
                    "transaction_time":"05:06:07 AM","is_deleted":0,"updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) {
                    require(controller<BankLedgerController>().addLedger(BankLedgerModel::fromJson(mapOf(j))));
                },
                uploadedBy(BankLedgerController::uploadPlan()), mergedBy(BankLedgerController::mergePlan()),
                QStringLiteral("BankAccountLedgerSyncService")};
    // Only the amount reaches the local write, so everything else in the stored row comes from the
    // controller. The download goes through a REST pull, and the 7 in its path has to be the
    // branch that freshStart() signs in.
    out << Case{"cash_in_hand", R"({"server_id":"ch-1","branchId":7,"cash_in_hand":"950.255"})",
                [](const Json& j) {
                    require(controller<CashInHandController>().updateCashInHand(mapOf(j).value("cash_in_hand").toDouble()));
                },
                uploadedBy(CashInHandController::uploadPlan()),
                pulledAt(QStringLiteral("/api/v1/cash-in-hand/by-branchId/7"),
                         [](fixtures::OkCallback done) { controller<CashInHandController>().downloadCashInHandFromServer(done); }),
                {}};
    // Has no listener name, so its form ends after the merged rows. 100.005 again sits on the half
    // cent.
    out << Case{"cash_flow",
                R"({"id":101,"server_id":"cf-101","branchId":7,"cash_in_hand":"950.255","description":"Sale",
                    "cash_in":100.005,"cash_out":0,"date":"03-04-2025","time":"05:06:07 AM","is_deleted":0,
                    "updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) {
                    require(controller<CashFlowController>().addCashFlow(CashFlowModel::fromJson(mapOf(j))));
                },
                uploadedBy(CashFlowController::uploadPlan()), mergedBy(CashFlowController::mergePlan()), {}};
    // shopId is quoted while branchId is bare, which shows in the form how each of the two is
    // stored.
    out << Case{"transections",
                R"({"id":111,"server_id":"t-111","type":"Sale","branchId":7,"entity_type":"Cash",
                    "entity_name":"Sale 12","cash_in":"250.005","cash_out":0,"date":"03-04-2025","shopId":"3",
                    "is_deleted":0,"updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) {
                    require(controller<TransactionController>().addTransection(TransactionModel::fromMap(mapOf(j))));
                },
                uploadedBy(TransactionController::uploadPlan()), mergedBy(TransactionController::mergePlan()),
                QStringLiteral("TransectionSyncService")};
    // A positive balance given as text; the supplier record below does the same with a negative
    // one.
    out << Case{"customers",
                R"({"id":121,"server_id":"c-121","branchId":7,"name":"Bilal","phone":"0301","address":"Street 4",
                    "balance":"350.125","is_deleted":0,"updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) {
                    require(controller<CustomerController>().addCustomer(CustomerModel::fromMap(mapOf(j))));
                },
                uploadedBy(CustomerController::uploadPlan()), mergedBy(CustomerController::mergePlan()),
                QStringLiteral("CustomerSyncService")};
    // The balance is the sale less the payment, 500.505 - 100 = 400.505. This record has both sno
    // and ino, and the form shows where each ends up.
    out << Case{"customer_ledger",
                R"({"sno":131,"ino":"12","server_id":"cl-131","branchId":7,"customer_id":121,"sales":"500.505",
                    "payment":100,"return_amount":0,"balance":400.505,"paymentType":"cash","description":"Sale",
                    "date":"03-04-2025","time":"05:06:07 AM","is_deleted":0,
                    "updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) {
                    require(controller<CustomerLedgerController>().addLedger(CustomerLedgerModel::fromMap(mapOf(j))));
                },
                uploadedBy(CustomerLedgerController::uploadPlan()), mergedBy(CustomerLedgerController::mergePlan()),
                QStringLiteral("CustomerLedgerSyncService")};
    // The negative, quoted balance shows that the sign survives and how -75.555 is rounded.
    out << Case{"suppliers",
                R"({"id":141,"server_id":"s-141","branchId":7,"name":"Hamid","phone":"0302","address":"Depot",
                    "balance":"-75.555","is_deleted":0,"updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) {
                    require(controller<SupplierController>().addSupplier(SupplierModel::fromMap(mapOf(j))));
                },
                uploadedBy(SupplierController::uploadPlan()), mergedBy(SupplierController::mergePlan()),
                QStringLiteral("SupplierSyncService")};
    // The counterpart of the customer ledger, with purchase in place of sales: 700.255 - 200 =
    // 500.255.
    out << Case{"supplier_ledger",
                R"({"sno":151,"ino":"14","server_id":"sl-151","branchId":7,"supplier_id":141,"purchase":"700.255",
                    "payment":200,"return_amount":0,"balance":500.255,"paymentType":"bank","description":"Purchase",
                    "date":"03-04-2025","time":"05:06:07 AM","is_deleted":0,
                    "updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) {
                    require(controller<SupplierLedgerController>().addLedger(SupplierLedger::fromMap(mapOf(j))));
                },
                uploadedBy(SupplierLedgerController::uploadPlan()), mergedBy(SupplierLedgerController::mergePlan()),
                QStringLiteral("SupplierLedgerSyncService")};

    // Shared by the sales and sales return headers. NetAmount is TotalAmount less Discount,
    // 500.505 - 10 = 490.505.
    const Json saleHeader = R"({"id":161,"server_id":"sa-161","branchId":7,"SNO":12,"CID":121,"CName":"Bilal",
        "COldBalance":"50.5","TotalAmount":500.505,"Discount":10,"NetAmount":490.505,"Paid":"400","Balance":141,
        "date":"03-04-2025","isReturned":1,"is_deleted":0,"updated_at":"2025-03-04T05:06:07.000Z"})";
    // Shared by the four line tables, of sales as well as purchases. It therefore holds keys that
    // matter to just some of them, and a change here can alter four golden files.
    const Json line = R"({"SNO":171,"server_id":"ln-171","branchId":7,"ProductID":61,"ProductName":"Rice",
        "UnitPrice":"120.5","Quantity":2.5,"Discount":0,"Total":301.255,"Margin":"50.11","name":"Bilal",
        "InvoiceID":12,"original_invoice_id":11,"date":"03-04-2025","time":"05:06:07 AM","is_deleted":0,
        "updated_at":"2025-03-04T05:06:07.000Z"})";
    // The table's kind chooses the record, so a header table never gets a line. The function keeps
    // a reference to t, which means the table object has to live as long as the list; the record
    // is copied into the Case.
    const auto sale = [&](const SaleTable& t, auto insert, const char* listener) {
        return Case{t.table, t.kind == InvoiceTable::Kind::Header ? saleHeader : line,
                    [&t, insert](const Json& j) { require(insert(t, mapOf(j))); }, uploadedBy(t.uploadPlan()),
                    mergedBy(t.mergePlan()), QLatin1String(listener)};
    };
    out << sale(SaleTable::sales(),
                [](const SaleTable& t, const QVariantMap& m) { return SaleWrites::insertHeader(t, SalesModel::fromMap(m)); },
                "SalesSyncService");
    out << sale(SaleTable::salesDetails(),
                [](const SaleTable& t, const QVariantMap& m) { return SaleWrites::insertLine(t, SalesDetailsModel::fromMap(m)); },
                "SalesDetailsSyncService");
    // The empty listener name makes formsOf() leave out the push part for returns.
    out << sale(SaleTable::salesReturn(),
                [](const SaleTable& t, const QVariantMap& m) {
                    return SaleWrites::insertHeader(t, SalesReturnModel::fromMap(m));
                },
                "");
    out << sale(SaleTable::salesReturnDetails(),
                [](const SaleTable& t, const QVariantMap& m) {
                    return SaleWrites::insertLine(t, SalesReturnDetailsModel::fromMap(m));
                },
                "");

    // The balance follows from the old one: -75.555 + 700.255 - 200 = 424.7. The date is given as
    // both Date and date, so a reader of either spelling finds it.
    const Json purchaseHeader = R"({"id":181,"server_id":"pu-181","branchId":7,"SNO":14,"SID":141,"SName":"Hamid",
        "SOldBalance":"-75.555","TotalAmount":700.255,"Discount":0,"NetAmount":700.255,"Paid":200,"Balance":"424.7",
        "Date":"03-04-2025","date":"03-04-2025","original_invoice_id":13,"isReturned":1,"is_deleted":0,
        "updated_at":"2025-03-04T05:06:07.000Z"})";
    // Works as sale does, for PurchaseTable; the insert functions differ in the model they build,
    // so they are passed in.
    const auto purchase = [&](const PurchaseTable& t, auto insert, const char* listener) {
        return Case{t.table, t.kind == InvoiceTable::Kind::Header ? purchaseHeader : line,
                    [&t, insert](const Json& j) { require(insert(t, mapOf(j))); }, uploadedBy(t.uploadPlan()),
                    mergedBy(t.mergePlan()), QLatin1String(listener)};
    };
    out << purchase(PurchaseTable::purchases(),
                    [](const PurchaseTable& t, const QVariantMap& m) {
                        return PurchaseWrites::insertHeader(t, PurchaseModel::fromMap(m));
                    },
                    "PurchaseSyncService");
    out << purchase(PurchaseTable::purchaseDetails(),
                    [](const PurchaseTable& t, const QVariantMap& m) {
                        return PurchaseWrites::insertLine(t, PurchaseDetailsModel::fromMap(m));
                    },
                    "PurchaseDetailsSyncService");
    out << purchase(PurchaseTable::purchaseReturn(),
                    [](const PurchaseTable& t, const QVariantMap& m) {
                        return PurchaseWrites::insertHeader(t, PurchaseReturnModel::fromMap(m));
                    },
                    "");
    out << purchase(PurchaseTable::purchaseReturnDetails(),
                    [](const PurchaseTable& t, const QVariantMap& m) {
                        return PurchaseWrites::insertLine(t, PurchaseReturnDetailsModel::fromMap(m));
                    },
                    "");

    // The branch is given under two keys, branch_id and branchId, both 7.
    out << Case{"employees",
                R"({"id":191,"server_id":"e-191","name":"Kamran","cnic":"35202","contact":"0303",
                    "designation":"Clerk","salary":"25000.555","branch_id":7,"branchId":7,
                    "joining_date":"03-04-2025","status":1,"is_deleted":0,"updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) { require(controller<EmployeeController>().addEmployee(EmployeeModel::fromJson(mapOf(j)))); },
                uploadedBy(EmployeeController::uploadPlan()), mergedBy(EmployeeController::mergePlan()),
                QStringLiteral("EmployeeSyncService")};
    // insertSalary is called on the class, not on a registered controller. bank_info is null in
    // the JSON, so the form shows whether it stays null or becomes an empty text.
    out << Case{"employee_salaries",
                R"({"id":201,"server_id":"es-201","employee_id":191,"amount":"25000.555","paid_on":"03-04-2025",
                    "payment_type":"cash","bank_info":null,"notes":"March","date":"03-04-2025","time":"05:06:07 AM",
                    "branchId":7,"branch_id":7,"is_deleted":0,"updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) { require(EmployeeSalaryController::insertSalary(EmployeeSalaryModel::fromJson(mapOf(j)))); },
                uploadedBy(EmployeeSalaryController::uploadPlan()), mergedBy(EmployeeSalaryController::mergePlan()),
                QStringLiteral("EmployeeSalariesSyncService")};
    // The element arrives with sync_status "pending"; the merged form shows what status a
    // downloaded row is left with.
    out << Case{"tbl_expenses",
                R"({"id":211,"server_id":"et-211","expense":"Rent","branchId":7,"sync_status":"pending",
                    "updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) {
                    require(controller<ExpensesTypeController>().insertExpenseType(ExpensesTypeModel::fromJson(mapOf(j))));
                },
                uploadedBy(ExpensesTypeController::uploadPlan()), mergedBy(ExpensesTypeController::mergePlan()), {}};
    // Here bank is the null field, next to a quoted amount of 15000.505.
    out << Case{"tbl_expenditure",
                R"({"id":221,"server_id":"ex-221","expense":"Rent","amount":"15000.505","date":"03-04-2025",
                    "time":"05:06:07 AM","given_by":"Owner","details":"March","type":"cash","bank":null,"branchId":7,
                    "is_deleted":0,"updated_at":"2025-03-04T05:06:07.000Z"})",
                [](const Json& j) {
                    require(controller<ExpenditureController>().insertExpenditure(ExpenditureModel::fromJson(mapOf(j))));
                },
                uploadedBy(ExpenditureController::uploadPlan()), mergedBy(ExpenditureController::mergePlan()),
                QStringLiteral("ExpenditureSyncService")};
    return out;
}

QString goldenPath(const QString& table)
{
    // The folder is fixed when the test is compiled. DIRU_SOURCE_DIR has to be a string literal,
    // as it is joined to the one after it.
    return QStringLiteral(DIRU_SOURCE_DIR "/../tests/sync/golden/") + table + QStringLiteral(".txt");
}

} // namespace

// Holds one server for the whole run. It is declared before the list that refers to it, so it is
// also destroyed after it.
class TestTableForms : public QObject {
    Q_OBJECT

    TestSyncServer server;
    QList<Case> all;

    void freshStart()
    {
        // The sign-in comes second, on the fresh state, and uses the branch found in the records.
        // Another branch here would no longer fit the elements or the cash in hand path.
        fixtures::freshStart(server);
        fixtures::signIn(7);
    }

    // Runs the insert, the download and the push each on a fresh start. Without that, the row left
    // by one step would turn the next into an update, and mergedBy() would fail.
    QString formsOf(const Case& c)
    {
        QString text;
        freshStart();
        c.insert(c.record);
        const QList<sql::Row> stored = tableRows(c.table);
        text += QStringLiteral("stored\n") + rowsText(stored);
        // Uploads the first row only. With no row the function is not called, since first() needs
        // a list that is not empty.
        text += QStringLiteral("upload\n  ") + (stored.isEmpty() ? QStringLiteral("none") : c.upload(stored.first())) + u'\n';

        freshStart();
        c.download(objectOf(c.record));
        text += QStringLiteral("merged\n") + rowsText(tableRows(c.table));

        if (!c.listener.isEmpty()) {
            freshStart();
            PushListener* l = SyncManager::instance().listener(c.listener);
            // Only the listener's first event is tried, so its configuration has to list the event
            // that brings rows first.
            const PushEvent& event = l->config().events.first();
            const QJsonObject data{{event.payloadKey, QJsonArray{objectOf(c.record)}}};
            // Hands the event straight to the listener, without the server. The data has the shape
            // of a push: the event's own payload key with a list of one element.
            const PushListener::Counts counts = l->handle(event, data);
            // The count goes into the text too, so a listener that writes the row but reports
            // another number is noticed.
            text += QStringLiteral("pushed (") + QString::number(counts.written) + QStringLiteral(" written)\n")
                + rowsText(tableRows(c.table));
        }
        return text;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        // Filled before the data function below reads it, as initTestCase runs first.
        all = cases(server);
    }

    // The stored row, the upload and the merged and pushed rows of each table.
    void formsStayAsBefore_data()
    {
        QTest::addColumn<int>("index");
        // The row carries an index, because the Case itself is no type QFETCH knows. Naming it
        // after the table lets one table be run alone, as formsStayAsBefore:customers.
        for (int i = 0; i < all.size(); ++i)
            QTest::newRow(qPrintable(all.at(i).table)) << i;
    }
    void formsStayAsBefore()
    {
        QFETCH(int, index);
        const Case& c = all.at(index);
        const qint64 from = QDateTime::currentMSecsSinceEpoch();
        // Kept in its own variable so that the end time in the next statement is read after all
        // the writes. As arguments of one call the two could be evaluated in either order.
        const QString raw = formsOf(c);
        const QString actual = masked(raw, from, QDateTime::currentMSecsSinceEpoch());
        // DIRU_TABLE_FORMS_OUT names a folder the forms are written to, to look at.
        if (const QByteArray dir = qgetenv("DIRU_TABLE_FORMS_OUT"); !dir.isEmpty()) {
            // The folder must exist already, since opening a file creates none. Writing comes
            // before the comparison, so the text is there even when the golden file is missing or
            // differs.
            QFile f(QString::fromLocal8Bit(dir) + u'/' + c.table + QStringLiteral(".txt"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(actual.toUtf8());
        }
        QFile golden(goldenPath(c.table));
        QVERIFY2(golden.open(QIODevice::ReadOnly), qPrintable(golden.fileName()));
        // Both sides are whole texts, and the golden file is opened without text mode, so line
        // endings have to match as well.
        QCOMPARE(actual, QString::fromUtf8(golden.readAll()));
    }
};

DIRU_TEST_MAIN(TestTableForms)
#include "tst_tableforms.moc"
