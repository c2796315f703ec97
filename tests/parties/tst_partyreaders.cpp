/*
 * Checks the reading side of the party code: how loose values become numbers, how ledger rows are
 * shown, and which rows the date filters, lists and searches return. No server is started; the
 * tests run on one fresh database, and init() empties the party tables before each test and data
 * row. Nearly all are table driven: the data row gives a stored value, bound or search text, the
 * test feeds it to the real model, controller or list query, and the result is compared. The last
 * test follows the running totals of what is owed through bookings, a rollback and a reload.
 */
#include "PartyFixtures.h"

#include "core/Booking.h"
#include "core/Fields.h"
#include "core/ListWindow.h"
#include "core/Registry.h"
#include "parties/CustomerController.h"
#include "parties/CustomerLedgerController.h"
#include "parties/PartyPostings.h"
#include "parties/PartyTotals.h"
#include "parties/SupplierController.h"
#include "parties/SupplierLedgerController.h"

using namespace parties;

// The lenient readers, the forms the ledger screens show, the date filters and
// the searches.
class TestPartyReaders : public QObject {
    Q_OBJECT

    static QDateTime midnight(int y, int m, int d) { return QDate(y, m, d).startOfDay(); }

private slots:
    void initTestCase()
    {
        TestEnv::freshDatabase();
        fixtures::signIn();
    }
    // The data rows add the same ids again and again, so whatever the row before left must go
    // first. A table name cannot be bound as a parameter, hence the joined text from a fixed list.
    void init()
    {
        for (const char* table : {"customers", "customer_ledger", "suppliers", "supplier_ledger"})
            sql::exec(QStringLiteral("DELETE FROM ") + QLatin1String(table));
    }

    // An invalid QVariant as the expected value means that the reader must return nothing, which
    // is different from returning 0.
    void parseDouble_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("out"); // invalid: nothing
        QTest::newRow("thousands commas") << QVariant("1,234.50") << QVariant(1234.5);
        QTest::newRow("letters") << QVariant("abc") << QVariant();
        QTest::newRow("empty text") << QVariant("") << QVariant();
        QTest::newRow("integer widened") << QVariant(7) << QVariant(7.0);
        QTest::newRow("blanks, sign, exponent") << QVariant(" -1.5e2 ") << QVariant(-150.0);
        QTest::newRow("missing") << QVariant() << QVariant();
    }
    // Presence is compared first, so a refused text cannot pass as 0.
    void parseDouble()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        const auto d = Fields::parseDouble(in);
        QCOMPARE(d.has_value(), out.isValid());
        if (d)
            QCOMPARE(*d, out.toDouble());
    }

    void parseInt_data()
    {
        QTest::addColumn<QVariant>("in");
        QTest::addColumn<QVariant>("out");
        QTest::newRow("thousands commas") << QVariant("1,200") << QVariant(qint64(1200));
        // Text with a decimal point is refused, while a real number is cut toward zero: "12.5"
        // gives nothing, 12.9 gives 12 and -12.9 gives -12.
        QTest::newRow("decimal point in text") << QVariant("12.5") << QVariant();
        QTest::newRow("real truncated") << QVariant(12.9) << QVariant(qint64(12));
        QTest::newRow("negative real toward zero") << QVariant(-12.9) << QVariant(qint64(-12));
        QTest::newRow("hexadecimal") << QVariant("0x1F") << QVariant(qint64(31));
        // A double keeps about 16 digits, so a detour through one would return 1767225600000000000
        // and lose the final 1. The text has to be read as an integer directly.
        QTest::newRow("19 digits exact") << QVariant("1767225600000000001") << QVariant(qint64(1767225600000000001));
    }
    void parseInt()
    {
        QFETCH(QVariant, in);
        QFETCH(QVariant, out);
        const auto i = Fields::parseInt(in);
        QCOMPARE(i.has_value(), out.isValid());
        if (i)
            QCOMPARE(*i, out.toLongLong());
    }

    // What the customer ledger shows of a stored row; the row itself keeps its texts.
    void shownForms_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // Seconds and the AM or PM mark are both dropped.
        QTest::newRow("time with seconds and mark") << "time" << "03:45:10 PM" << "03:45";
        QTest::newRow("short hour padded") << "time" << "9:05:33 PM" << "09:05";
        QTest::newRow("time without colon") << "time" << "1545" << "1545";
        QTest::newRow("date stays") << "date" << "12-31-2025" << "12-31-2025";
        // A date is cut at the blank only if it has a dash. The next row has a blank but no dash
        // and stays whole.
        QTest::newRow("server date-time cut") << "date" << "2025-12-31 00:00:00" << "2025-12-31";
        QTest::newRow("date without dash") << "date" << "20251231 x" << "20251231 x";
        // Blanks at the ends go, and only the first letter of the whole text stays a capital.
        QTest::newRow("type") << "payment_type" << " Opening Balance " << "Opening balance";
        QTest::newRow("description") << "description" << "Sale Return for Invoice #12" << "Sale return for invoice #12";
        QTest::newRow("empty") << "description" << "" << "";
    }
    void shownForms()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // The map holds the tested field alone; the other fields are missing, and the model must
        // cope with that.
        const CustomerLedgerModel m = CustomerLedgerModel::fromMap({{field, stored}});
        const QString got = field == "time" ? m.shownTime()
            : field == "date"               ? m.shownDate()
            : field == "payment_type"       ? m.shownPaymentType()
                                            : m.shownDescription();
        QCOMPARE(got, shown);
        // The upload has to send the stored text, not the shown one: "03:45:10 PM" goes out whole
        // although the screen shows 03:45. The type travels under the key paymentType.
        const QJsonObject sent = CustomerLedgerController::uploadPlan().toPayload({{field, stored}}).toObject();
        QCOMPARE(sent.value(field == "payment_type" ? "paymentType" : field).toString(), stored);
    }

    void recordsReadServerForms()
    {
        // The keys and values come in looser forms than the fields: a capital in Phone, a comma in
        // the number and a flag sent as text.
        const CustomerModel c = CustomerModel::fromMap({{"Phone", "0300"}, {"balance", "1,500"}, {"is_deleted", "1"}});
        QCOMPARE(c.phone.value(), QStringLiteral("0300"));
        QCOMPARE(c.balance, 1500.0);
        QCOMPARE(c.is_deleted, qint64(1));
        // A key that is absent leaves the name unset.
        QVERIFY(!c.name);
        // NULL texts read as empty strings, so code that shows them needs no check for a missing
        // value.
        const SupplierLedger l = SupplierLedger::fromMap({{"payment_type", QVariant()}, {"description", QVariant()}});
        QCOMPARE(l.payment_type, QString());
        QCOMPARE(l.description, QString());
        // The type is accepted under both spellings, payment_type as stored and paymentType as
        // uploaded.
        QCOMPARE(SupplierLedger::fromMap({{"paymentType", "Purchase"}}).payment_type, QStringLiteral("Purchase"));
    }

    // The customer ledger page widens its bounds by a day; the supplier
    // ledger page keeps them.
    void dateBounds_data()
    {
        QTest::addColumn<bool>("customer");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QDateTime>("from"); // invalid: open
        QTest::addColumn<QDateTime>("to");
        QTest::addColumn<bool>("kept");
        const QDateTime d31 = midnight(2025, 12, 31);
        const QDateTime open;
        for (const bool customer : {true, false}) {
            const char* who = customer ? "customer: " : "supplier: ";
            // The customer's lower bound widens to midnight of December 30, exactly where this row
            // lies, and the row is still left out: the widened bound itself does not count.
            QTest::addRow("%sday before both bounds", who) << customer << "12-30-2025" << d31 << d31 << false;
            // The supplier's bounds are not widened, so a row lying exactly on both of them must
            // count as inside.
            QTest::addRow("%sthe bound's day", who) << customer << "12-31-2025" << d31 << d31 << true;
            QTest::addRow("%sonly to, earlier day", who) << customer << "01-01-2020" << open << d31 << true;
            // The same edge at the other end: the customer's upper bound widens to midnight of
            // January 1, and a row of that day is not kept.
            QTest::addRow("%sday after to", who) << customer << "01-01-2026" << open << d31 << false;
            // A row without a date cannot meet a bound, so it drops out once one is set.
            QTest::addRow("%sempty date", who) << customer << "" << d31 << open << false;
        }
        // A bound in the day: the customer's day-wide margin reaches the next day.
        const QDateTime noon = d31.addSecs(12 * 3600);
        // Noon of December 31 plus a day is noon of January 1, so a row dated January 1, taken as
        // its midnight, is inside for a customer. For a supplier the limit stays at noon of
        // December 31 and the row is outside.
        QTest::newRow("customer: next day within a day of to") << true << "01-01-2026" << open << noon << true;
        QTest::newRow("supplier: next day after to") << false << "01-01-2026" << open << noon << false;
        // A lower bound at noon widens to noon of December 30 and takes in December 31. Without
        // the margin, midnight of December 31 lies before noon and the row is lost, as the
        // supplier's case shows.
        QTest::newRow("customer: from's day before noon") << true << "12-31-2025" << noon << open << true;
        QTest::newRow("supplier: from's day before noon") << false << "12-31-2025" << noon << open << false;
    }
    void dateBounds()
    {
        QFETCH(bool, customer);
        QFETCH(QString, date);
        QFETCH(QDateTime, from);
        QFETCH(QDateTime, to);
        QFETCH(bool, kept);
        // The data table holds plain QDateTime values, so an invalid one stands for an open side
        // and becomes nullopt here.
        const auto bound = [](const QDateTime& t) { return t.isValid() ? std::optional<QDateTime>(t) : std::nullopt; };
        addLedgerRow(customer ? "customer_ledger" : "supplier_ledger", 10, 1, "synced", date);
        CustomerLedgerController customers;
        SupplierLedgerController suppliers;
        PartyLedgerController& ledger = customer ? static_cast<PartyLedgerController&>(customers) : suppliers;
        // The party is chosen before the filters are applied, as a page opened on a party would do
        // it.
        QVERIFY(customer ? customers.fetchLedgerByCustomer(1).ok() : suppliers.fetchLedgerBySuppler(1).ok());
        ledger.applyDateFilters(bound(from), bound(to));
        const auto side = customer ? PartyLedgerSql::Side::Customer : PartyLedgerSql::Side::Supplier;
        // The single ledger row is either on the page or not, so the size alone tells whether the
        // filter kept it.
        QCOMPARE(ledgerPage(side, 1, ledger).size(), kept ? 1 : 0);
    }

    // Sorting the texts would go wrong twice: "12-31-2025" is greater than "01-05-2026" though a
    // year older, and "12:30:00 PM" is greater than "01:15:00 PM" though earlier. Rows 11 and 12
    // share date and time, so the higher sno comes first.
    void supplierLedgerOrder()
    {
        addSupplier(1, 0);
        addLedgerRow("supplier_ledger", 10, 1, "synced", "01-05-2026", "12:30:00 PM");
        addLedgerRow("supplier_ledger", 11, 1, "synced", "01-05-2026", "01:15:00 PM");
        addLedgerRow("supplier_ledger", 12, 1, "synced", "01-05-2026", "01:15:00 PM");
        addLedgerRow("supplier_ledger", 13, 1, "synced", "12-31-2025", "11:00:00 PM");
        // The oldest row gets NULL texts, to show that such a row is still listed and can be read.
        sql::exec("UPDATE supplier_ledger SET payment_type = NULL, description = NULL WHERE sno = 13");
        SupplierLedgerController ledgers;
        QVERIFY(ledgers.fetchLedgerBySuppler(1).ok());
        QStringList order;
        for (const sql::Row& r : ledgerPage(PartyLedgerSql::Side::Supplier, 1, ledgers))
            order << QString::number(SupplierLedger::fromMap(r).sno);
        QCOMPARE(order, QStringList({"12", "11", "10", "13"})); // newest first
    }

    // What the customers page lists for a search, through its list query.
    void listedCustomers_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("empty: all with a name or phone") << "" << QList<qint64>{1, 2, 3};
        QTest::newRow("name in capitals") << "ALI" << QList<qint64>{1};
        QTest::newRow("phone as stored") << "0345" << QList<qint64>{2};
        // The list ignores case in phones, so "x9" finds "0345-X9". The tills' search below does
        // not find it with the same text.
        QTest::newRow("letters in a phone in any case") << "x9" << QList<qint64>{2};
        QTest::newRow("no match") << "zz" << QList<qint64>{};
    }
    void listedCustomers()
    {
        QFETCH(QString, query);
        QFETCH(QList<qint64>, ids);
        addCustomer(1, 0, "synced", 0, "Ali Khan", QVariant());
        addCustomer(2, 0, "synced", 0, QVariant(), "0345-X9");
        addCustomer(3, 0, "synced", 0, "Bilal", "0300");
        addCustomer(4, 0, "synced", 0, QVariant(), QVariant());
        addCustomer(5, 0, "synced", 1, "Ali Deleted", "0345");
        // The page's own query is used, so these results change together with what the page lists.
        ListWindow list(CustomerController::listQuery());
        list.setSearch(query);
        QList<qint64> got;
        for (int i = 0; i < list.count(); ++i)
            got << CustomerModel::fromMap(list.row(i)).id;
        QCOMPARE(got, ids);
    }

    // What the suppliers page lists for a search, through its list query.
    void listedSuppliers_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("matches");
        QTest::newRow("empty: all") << "" << 2;
        QTest::newRow("name in any case") << "HAJI" << 1;
        QTest::newRow("phone") << "0311" << 2;
        QTest::newRow("none") << "zz" << 0;
    }
    void listedSuppliers()
    {
        QFETCH(QString, query);
        QFETCH(int, matches);
        addSupplier(1, 0);
        addSupplier(2, 0, "synced", 0, "Karachi Foods");
        addSupplier(3, 0, "synced", 1);
        ListWindow list(SupplierController::listQuery());
        list.setSearch(query);
        QCOMPARE(list.count(), matches);
    }

    // The tills' suggestions come from the database, at most the limit, in
    // table order; % and _ match only themselves; an id matches by its digits.
    void searchCustomers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::newRow("name in capitals") << "ALI" << 50 << QList<qint64>{1, 31};
        QTest::newRow("phone as stored") << "0345" << 50 << QList<qint64>{2};
        // Unlike the customers page, this search compares a phone as it is stored, so the small x
        // does not match the capital one in "0345-X9".
        QTest::newRow("capital letters in a phone never match") << "x9" << 50 << QList<qint64>{};
        QTest::newRow("digits of an id") << "31" << 50 << QList<qint64>{31};
        // Customers 1, 3 and 31 all have an a in their names; the limit keeps the first two.
        QTest::newRow("limit") << "a" << 2 << QList<qint64>{1, 3};
        // As a LIKE wildcard the percent sign would match everyone. Taken literally it finds only
        // "Bilal 100%", and the underscore finds nobody.
        QTest::newRow("percent sign itself") << "%" << 50 << QList<qint64>{3};
        QTest::newRow("underscore itself") << "_" << 50 << QList<qint64>{};
        QTest::newRow("deleted never") << "Deleted" << 50 << QList<qint64>{};
    }
    void searchCustomers()
    {
        QFETCH(QString, text);
        QFETCH(int, limit);
        QFETCH(QList<qint64>, ids);
        addCustomer(1, 0, "synced", 0, "Ali Khan", QVariant());
        addCustomer(2, 0, "synced", 0, QVariant(), "0345-X9");
        addCustomer(3, 0, "synced", 0, "Bilal 100%", "0300");
        addCustomer(31, 0, "synced", 0, "Alia", "0311");
        addCustomer(5, 0, "synced", 1, "Ali Deleted", "0345");
        CustomerController customers;
        QList<qint64> got;
        for (const CustomerModel& c : customers.searchCustomers(text, limit))
            got << c.id;
        QCOMPARE(got, ids);
    }

    // What the parties owe in all is summed once, then moved by each
    // booking's own change after COMMIT (a rolled back one moves nothing);
    // a balance written behind the controller's back counts after a reload.
    void totalsMoveByBookings()
    {
        addCustomer(1, 100);
        addCustomer(2, 50);
        addCustomer(3, 1000, "synced", 1);
        addSupplier(1, 70);
        // The pointer is kept because the test asks this same controller to reload at the end.
        auto* customers = Registry::put(new CustomerController());
        // 100 + 50 = 150; the deleted customer's 1000 is not owed.
        QCOMPARE(PartyTotals::owedByCustomers(), Money::fromDouble(150));
        QCOMPARE(PartyTotals::owedToSuppliers(), Money::fromDouble(70));
        // These two move the totals by their own amounts: 150 + 25.50 = 175.50 for the customers
        // and 70 - 20 = 50 for the suppliers.
        QVERIFY(PartyPostings::customer(1, Money::fromCents(2550), CustomerLedgerModel()).ok());
        QVERIFY(PartyPostings::supplier(1, Money::fromCents(-2000), SupplierLedger()).ok());
        {
            Booking b;
            QVERIFY(PartyPostings::customer(2, Money::fromCents(1000), CustomerLedgerModel()).ok());
            // The posting itself succeeded, but its 10.00 must not reach the total, since the
            // booking never commits.
            b.rollback();
        }
        // Plain SQL passes by the controller, so the total below still reads 175.50 although the
        // rows now add up to 125.50 + 60 = 185.50.
        sql::exec("UPDATE customers SET balance = 60 WHERE id = 2");
        QCOMPARE(PartyTotals::owedByCustomers(), Money::fromDouble(175.5));
        QCOMPARE(PartyTotals::owedToSuppliers(), Money::fromDouble(50));
        // Reloading drops the moved sum in favour of the stored rows, which brings in the 10
        // written by hand.
        customers->reloadFromDatabase();
        QCOMPARE(PartyTotals::owedByCustomers(), Money::fromDouble(185.5));
    }
};

DIRU_TEST_MAIN(TestPartyReaders)
#include "tst_partyreaders.moc"
