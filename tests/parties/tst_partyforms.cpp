/*
 * Checks the rules behind the customer dialog and the supplier form by calling their shared
 * functions directly, without opening a window. Typed texts go in as Fields; errors() returns one
 * message per field in the order name, phone, address, balance, and the save functions write the
 * party together with its first ledger row. Most tests feed both parties the same input and then
 * read the tables, since the two forms agree on amounts and phones but differ in required fields
 * and ledger texts. The chosen language is global, so init sets it back to English before each
 * test.
 */
#include "PartyFixtures.h"

#include "core/Registry.h"
#include "core/TextBounds.h"
#include "i18n/I18n.h"
#include "parties/CustomerController.h"
#include "parties/PartyForms.h"
#include "parties/SupplierController.h"

using namespace parties;
using PartyForms::Fields;
using PartyForms::Party;

namespace {

// Name, phone and address are valid by default, so a refusal comes from the value the test varies.
Fields fields(const QString& balance, const QString& phone = QStringLiteral("03001234567"))
{
    return {QStringLiteral("Bilal"), phone, QStringLiteral("Mall Road"), balance};
}

QString text(const QString& statement)
{
    return sql::scalar(statement).toString();
}

// The customer dialog's save: the stored customer, and the message it shows.
Result<QString> saveCustomer(const std::optional<CustomerModel>& existing, const Fields& f)
{
    // The message depends only on whether a customer was passed in, and it is built only after the
    // store succeeded; a failed store hands on its own error.
    const Result<CustomerModel> stored = PartyForms::storeCustomer(existing, f);
    if (!stored)
        return Failure{stored.error()};
    return PartyForms::customerSavedMessage(existing.has_value());
}

} // namespace

// The customer dialog's and supplier form's checks and their one-booking saves.
class TestPartyForms : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        fixtures::freshStart(server);
        fixtures::signIn();
        // Expected messages are written in English below, and supplierRows switches to Arabic, so
        // the language can't be left as the previous test had it.
        I18n::setCurrentLanguage(QStringLiteral("en"));
    }

    void phoneRule_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("error");
        // The accepted rows hold 7, 11 and 12 digits and the refused ones 6 and 16. Blanks around
        // a number are ignored, but a blank or dash inside it, or a plus after the first place, is
        // an error.
        QTest::newRow("plus and twelve digits") << "+923001234567" << "";
        QTest::newRow("seven digits") << "1234567" << "";
        QTest::newRow("eleven digits, blanks around") << "  03001234567 " << "";
        QTest::newRow("blank inside") << "0300 1234567" << "Enter a valid phone number";
        QTest::newRow("dash inside") << "0300-1234567" << "Enter a valid phone number";
        QTest::newRow("six digits") << "123456" << "Enter a valid phone number";
        QTest::newRow("sixteen digits") << "1234567890123456" << "Enter a valid phone number";
        QTest::newRow("plus not in front") << "0300+1234567" << "Enter a valid phone number";
        // Empty and blank input ask for a number instead of calling it invalid.
        QTest::newRow("empty") << "" << "Phone number is required";
        QTest::newRow("blanks") << "   " << "Phone number is required";
    }
    void phoneRule()
    {
        QFETCH(QString, phone);
        // Index 1 is the phone's message. QTEST compares it with the data column named "error".
        QTEST(PartyForms::errors(Party::Customer, fields("0", phone)).at(1), "error");
        // For the supplier only the verdict is compared, not the wording.
        QCOMPARE(PartyForms::errors(Party::Supplier, fields("0", phone)).at(1).isEmpty(),
                 PartyForms::errors(Party::Customer, fields("0", phone)).at(1).isEmpty());
    }

    // A phone typed in Arabic digits, or the Eastern Arabic-Indic ones of
    // Pashto, is taken as the number fields take them, and stored in Latin
    // digits, by the customer dialog and the supplier form alike.
    void aPhoneInArabicDigitsIsStoredInLatinOnes_data()
    {
        // The digits are converted one by one, so a number may mix scripts: all three rows are the
        // same +923001234567.
        QTest::addColumn<QString>("typed");
        QTest::newRow("Arabic") << QStringLiteral("+٩٢٣٠٠١٢٣٤٥٦٧");
        QTest::newRow("Eastern Arabic-Indic") << QStringLiteral("+۹۲۳۰۰۱۲۳۴۵۶۷");
        QTest::newRow("mixed with Latin ones") << QStringLiteral("+92٣٠٠1234۵۶۷");
    }
    void aPhoneInArabicDigitsIsStoredInLatinOnes()
    {
        QFETCH(QString, typed);
        // The rule check has to accept the digits as typed, before anything converts them for
        // storage.
        for (const Party party : {Party::Customer, Party::Supplier})
            QCOMPARE(PartyForms::errors(party, fields("0", typed)).at(1), QString());
        const Result<QString> customer = saveCustomer(std::nullopt, fields("0", typed));
        QVERIFY2(customer.ok(), qPrintable(customer.error()));
        const Result<QString> supplier = PartyForms::saveSupplier(std::nullopt, fields("0", typed));
        QVERIFY2(supplier.ok(), qPrintable(supplier.error()));
        // Comparing the stored text shows the conversion reaches the database and is not just a
        // step of the check.
        QCOMPARE(text("SELECT phone FROM customers"), QStringLiteral("+923001234567"));
        QCOMPARE(text("SELECT phone FROM suppliers"), QStringLiteral("+923001234567"));
    }

    void balances_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::newRow("plain") << "1500" << "1500.00";
        // Commas are accepted only where they group three digits: "1,500" is 1500, while "1,50"
        // further down is refused and not read as 150.
        QTest::newRow("thousands commas") << "1,500" << "1500.00";
        QTest::newRow("commas and decimals") << "1,234,567.5" << "1234567.50";
        QTest::newRow("negative") << "-250" << "-250.00";
        // These are two capital letters O, not zeros.
        QTest::newRow("letters") << "15OO" << "";
        QTest::newRow("misplaced comma") << "1,50" << "";
        QTest::newRow("blanks") << "  " << "";
        // 1e300 is a valid number for a parser but lies far over the largest amount, which the
        // next row shows to be still accepted and kept to the last cent.
        QTest::newRow("beyond the limit") << "1e300" << "";
        QTest::newRow("the largest amount") << "999,999,999,999.99" << "999999999999.99";
    }
    void balances()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // Both parties run in one test on the same database. They use separate tables, so one
        // party's rows don't disturb the other's checks.
        for (const Party party : {Party::Customer, Party::Supplier}) {
            const bool customer = party == Party::Customer;
            const Result<QString> r = customer ? saveCustomer(std::nullopt, fields(typed))
                                               : PartyForms::saveSupplier(std::nullopt, fields(typed));
            const QString parties = customer ? "customers" : "suppliers";
            const QString ledger = customer ? "customer_ledger" : "supplier_ledger";
            if (stored.isEmpty()) {
                QVERIFY(!r.ok());
                // Index 3 is the balance. The form has to show the problem under that field,
                // besides the save itself failing.
                QVERIFY(!PartyForms::errors(party, fields(typed)).at(3).isEmpty());
                // A refused save must leave neither a party nor a ledger row.
                QCOMPARE(count(parties) + count(ledger), 0);
                continue;
            }
            QVERIFY2(r.ok(), qPrintable(r.error()));
            // The format with two decimals is applied in SQL, so the number is compared as text
            // without floating point noise.
            QCOMPARE(text("SELECT printf('%.2f', balance) FROM " + parties), stored);
            // The opening ledger row carries the same balance as the party, negative ones
            // included.
            QCOMPARE(text("SELECT printf('%.2f', balance) FROM " + ledger), stored);
        }
    }

    // A name, phone or address longer than the documents have room for is
    // refused under its field, and by the controllers whoever calls them.
    void textsHaveABound_data()
    {
        // The numbers double as indexes into the list of errors().
        QTest::addColumn<int>("field"); // 0 name, 1 phone, 2 address
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("error");
        const QString tooLong = QStringLiteral("%1 is too long: at most %2 characters");
        const QString name = tooLong.arg("Full Name").arg(TextBounds::name);
        // The last length that passes and the first that fails are tested as a pair, so a limit
        // off by one shows up.
        QTest::newRow("name at the bound") << 0 << TextBounds::name << "";
        QTest::newRow("name past it") << 0 << TextBounds::name + 1 << name;
        QTest::newRow("name of 5000") << 0 << 5000 << name;
        QTest::newRow("phone padded past it") << 1 << TextBounds::code + 1 << tooLong.arg("Phone Number").arg(TextBounds::code);
        QTest::newRow("address at the bound") << 2 << TextBounds::description << "";
        QTest::newRow("address past it") << 2 << TextBounds::description + 1
                                         << tooLong.arg("Address").arg(TextBounds::description);
    }
    void textsHaveABound()
    {
        QFETCH(int, field);
        QFETCH(int, length);
        QFETCH(QString, error);
        Fields f = fields("0");
        // The reference picks the one field to stretch; inside this test it hides the text()
        // helper above.
        QString& text = field == 0 ? f.name : field == 1 ? f.phone : f.address;
        // The phone is padded with blanks, so its eleven digits stay valid and only the length can
        // be refused. Name and address are simply filled with x.
        text = field == 1 ? text.leftJustified(length, QLatin1Char(' ')) : QString(length, QLatin1Char('x'));
        for (const Party party : {Party::Customer, Party::Supplier}) {
            const bool customer = party == Party::Customer;
            if (!customer && field == 1)
                continue; // the supplier form trims the phone
            QCOMPARE(PartyForms::errors(party, f).at(field), error);
            const Result<QString> r = customer ? saveCustomer(std::nullopt, f)
                                               : PartyForms::saveSupplier(std::nullopt, f);
            QCOMPARE(r.ok(), error.isEmpty());
        }
        // The loop saved at most one customer, so a text within the bound leaves one row and a
        // longer one none.
        QCOMPARE(count("customers"), error.isEmpty() ? 1 : 0);

        CustomerModel c;
        c.name = f.name;
        c.phone = f.phone;
        c.address = f.address;
        // The controller is called without the form and must refuse with the same message, so the
        // bound also holds for callers that never run errors().
        QCOMPARE(Registry::find<CustomerController>()->addCustomer(c).error(), error);
        SupplierModel s;
        s.name = f.name;
        s.address = f.address;
        // The supplier model is given no phone here, so the phone rows have nothing to check.
        if (field != 1)
            QCOMPARE(Registry::find<SupplierController>()->addSupplier(s).error(), error);
    }

    void customerOpeningRow()
    {
        QCOMPARE(saveCustomer(std::nullopt, fields("1,500")).value(), "Customer Added Successfully");
        // A customer's opening balance of 1500 is booked under payment, with sales at 0 and no
        // invoice number. Type and description are fixed English texts.
        QCOMPARE(text("SELECT printf('%g|%g|%s|%s|%d', sales, payment, payment_type, description, ino) FROM customer_ledger"),
                 "0|1500|Opening Balance|Initial customer balance|0");
        // The ledger row must point at the id the new customer received, so the customer has to be
        // stored first.
        QCOMPARE(text("SELECT customer_id FROM customer_ledger"), text("SELECT id FROM customers"));
        // Each row needs a server_id of its own here, unlike the supplier's opening row below.
        QVERIFY(text("SELECT server_id FROM customer_ledger") != text("SELECT server_id FROM customers"));
        QCOMPARE(text("SELECT branchId FROM customers"), "7");
    }

    // The stored customer comes back with the id it was stored under.
    void storedCustomerComesBack()
    {
        const Result<CustomerModel> added = PartyForms::storeCustomer(std::nullopt, fields("1,500"));
        QVERIFY2(added.ok(), qPrintable(added.error()));
        QCOMPARE(QString::number(added->id), text("SELECT id FROM customers"));
        QCOMPARE(added->balance, 1500.0);
        Fields f = fields("1,500");
        f.name = "Ali Raza";
        // Passing the stored customer back turns the same call into an edit: its id must match,
        // the new name must be returned and the table must still hold one row.
        const Result<CustomerModel> edited = PartyForms::storeCustomer(added.value(), f);
        QVERIFY2(edited.ok(), qPrintable(edited.error()));
        QCOMPARE(edited->id, added->id);
        QCOMPARE(edited->name, std::optional<QString>("Ali Raza"));
        QCOMPARE(count("customers"), 1);
    }

    void supplierRows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << "en";
        QTest::newRow("Arabic") << "ar";
    }
    void supplierRows()
    {
        QFETCH(QString, language);
        // Supplier ledger types are stored as text in the language chosen at the time of saving,
        // so both languages are run.
        I18n::setCurrentLanguage(language);
        QVERIFY(PartyForms::saveSupplier(std::nullopt, fields("1200")).ok());
        const SupplierModel s = SupplierModel::fromMap(sql::queryOne("SELECT * FROM suppliers"));
        QCOMPARE(text("SELECT payment_type FROM supplier_ledger"), I18n::text(language, "initial"));
        // The description of the opening row is a single space, while the row written by an edit
        // has an empty one.
        QCOMPARE(text("SELECT description FROM supplier_ledger"), " ");
        // The opening row shares the supplier's server_id; the row added by the edit must get a
        // different one.
        QCOMPARE(text("SELECT server_id FROM supplier_ledger"), s.server_id.value());

        // Changing the balance from 1200 to 900 adds a second ledger row instead of altering the
        // first.
        QVERIFY(PartyForms::saveSupplier(s, fields("900")).ok());
        QCOMPARE(count("supplier_ledger"), 2);
        const sql::Row updated = sql::queryOne("SELECT * FROM supplier_ledger WHERE payment_type = ?",
                                               {I18n::text(language, "updated")});
        // The new row only states the new balance: purchase, payment and return are all 0, so the
        // 300 difference is not booked as a movement.
        QCOMPARE(updated.value("balance").toDouble(), 900.0);
        QCOMPARE(updated.value("purchase").toDouble() + updated.value("payment").toDouble()
                     + updated.value("return_amount").toDouble(),
                 0.0);
        QCOMPARE(updated.value("description").toString(), "");
        QVERIFY(updated.value("server_id").toString() != s.server_id.value());
        QCOMPARE(sql::scalar("SELECT balance FROM suppliers").toDouble(), 900.0);
    }

    // An edit keeps the keys and writes the balance only when its field changed.
    void customerEdit()
    {
        addCustomer(4, 1200);
        // The copy is taken at 1200 before the table moves on to 1300, as if a form had been open
        // in the meantime.
        const CustomerModel c = CustomerModel::fromMap(sql::queryOne("SELECT * FROM customers"));
        sql::exec("UPDATE customers SET balance = 1300, branchId = 9"); // a sale since the form opened
        // The balance field holds exactly the text the form would show for the copy, so it counts
        // as untouched. Writing it anyway would put 1200 over the 1300.
        Fields f = fields(PartyForms::balanceText(c.balance));
        f.name = "Ali Raza";
        QCOMPARE(saveCustomer(c, f).value(), "Customer Updated Successfully");
        const sql::Row r = sql::queryOne("SELECT * FROM customers");
        QCOMPARE(r.value("name").toString(), "Ali Raza");
        QCOMPARE(r.value("balance").toDouble(), 1300.0);
        QCOMPARE(r.value("id").toLongLong(), 4);
        QCOMPARE(r.value("server_id").toString(), "c-4");
        // The branch is kept from the table too: the row stays in 9 although the copy still says
        // 7.
        QCOMPARE(r.value("branchId").toLongLong(), 9);
        QCOMPARE(count("customer_ledger"), 0);

        // The typed 2,000 differs from the copy's 1200, so this time the balance is written and
        // replaces 1300.
        QVERIFY(saveCustomer(c, fields("2,000")).ok());
        QCOMPARE(sql::scalar("SELECT balance FROM customers").toDouble(), 2000.0);
    }

    // A refused ledger write leaves no party row behind.
    void refusedWriteLeavesNothing()
    {
        // The trigger makes each insert into the ledger fail with a known text. By then the
        // customer insert has run, so an empty table proves that both writes share one
        // transaction, and the text must appear in the error.
        sql::exec("CREATE TEMP TRIGGER fail_step BEFORE INSERT ON customer_ledger BEGIN SELECT RAISE(ABORT, 'disk full'); END");
        const Result<QString> r = saveCustomer(std::nullopt, fields("10"));
        QVERIFY(!r.ok());
        QVERIFY2(r.error().contains("disk full"), qPrintable(r.error()));
        QCOMPARE(count("customers"), 0);
        // The same for the supplier; its ledger is a different table and needs its own trigger.
        sql::exec("CREATE TEMP TRIGGER fail_supplier BEFORE INSERT ON supplier_ledger BEGIN SELECT RAISE(ABORT, 'x'); END");
        QVERIFY(!PartyForms::saveSupplier(std::nullopt, fields("10")).ok());
        QCOMPARE(count("suppliers"), 0);
    }

    void requiredFields()
    {
        // Only the phone is valid here, so each of the other three fields shows its own rule.
        const Fields blank {" ", "1234567", " ", " "};
        // The customer dialog lets blanks pass as text; the balance must still read.
        QCOMPARE(PartyForms::errors(Party::Customer, blank),
                 QStringList({"", "", "", "Enter a valid amount"}));
        // The supplier form treats blanks as missing and asks for name, address and balance. Its
        // blank balance is reported as required, where the customer dialog calls it invalid.
        QCOMPARE(PartyForms::errors(Party::Supplier, blank),
                 QStringList({tk("name_is_required"), "", tk("address_is_required"), tk("balance_is_required")}));
    }
};

DIRU_TEST_MAIN(TestPartyForms)
#include "tst_partyforms.moc"
