/*
 * Drives the till's sales state with no widgets: it types texts in through the same edit and
 * accept calls a screen would make, then reads back texts, amounts, the cart and the signals sent.
 * Most tests are pairs, a _data function filling a table and a function of the same name run once
 * for each row. Every run gets a new database and a newly opened shop, so the product and customer
 * ids used throughout come from the fixtures and a test may delete or add records freely. The line
 * arithmetic, the cart's discount cap and the money input filter are also tested directly, without
 * the screen state. Expected texts are compared exactly, decimals included, so a change of
 * formatting fails here just as a change of sums does.
 */
#include "TillFixtures.h"

#include "core/database/OfflineDB.h"
#include "i18n/I18n.h"
#include "products/ProductLookup.h"
#include "sales/SalesInvoiceScreenState.h"
#include "core/TillNumbers.h"

#include <QSignalSpy>

// Test data columns and the arguments recorded by QSignalSpy pass through QVariant, which can hold
// these types only once they are declared. The declarations must stand outside any namespace and
// before the first use of value<T>() or addColumn<T>() with the type.
Q_DECLARE_METATYPE(DiscountMode)
Q_DECLARE_METATYPE(DiscountScope)
Q_DECLARE_METATYPE(WeightUnit)
Q_DECLARE_METATYPE(TillField)
Q_DECLARE_METATYPE(TillNotice)

using tillfx::product;

namespace {

// Reads the rows as the list would show them. When the list is the Add New offer there is no
// record behind the row, so at(i) is not touched and the offer's own text is taken. A record
// without a name gives an empty string.
QStringList productNames(const SalesInvoiceScreenState& s)
{
    QStringList out;
    const TillSuggestions& list = s.productSuggestions();
    for (int i = 0; i < list.count(); ++i)
        out << (list.isAddNew() ? list.addNewName() : list.at(i)->name.value_or(QString()));
    return out;
}

// The customers' counterpart of productNames, with the same rule that an Add New offer is read by
// its text and not through at(i).
QStringList customerNames(const SalesInvoiceScreenState& s)
{
    QStringList out;
    const TillSuggestions& list = s.customerSuggestions();
    for (int i = 0; i < list.count(); ++i)
        out << (list.isAddNew() ? list.addNewName() : list.at(i)->name.value_or(QString()));
    return out;
}

// The text of each notice recorded, in the order sent. Comparing the whole list with an expected
// one also proves that no further notice was sent.
QStringList notices(const QSignalSpy& spy)
{
    QStringList out;
    for (const QList<QVariant>& call : spy)
        out << call.at(0).value<TillNotice>().text;
    return out;
}

// A line of one product with the entry row's texts.
void addLine(SalesInvoiceScreenState& s, qint64 id, const QString& price, const QString& quantity,
             const QString& discount = QStringLiteral("0"))
{
    // The selection must come first, since it fills in the price and quantity texts that the edits
    // then replace. The price goes before the quantity because, for a product sold by weight,
    // editing the price recalculates the quantity.
    s.handleProductSelection(product(id));
    s.editPrice(price);
    s.editQuantity(quantity);
    s.editDiscount(discount);
    // A failed QVERIFY returns from this helper only: the test is marked as failed, but its
    // calling function runs on to its next statement.
    QVERIFY(s.addItem());
}

} // namespace

// The till's state without its widgets: lines, discounts, weights, searches
// and the payment check.
class TestTillState : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and again before each data row, so rows never
    // see what an earlier one stored or deleted.
    void init()
    {
        TestEnv::freshDatabase();
        tillfx::openShop();
    }

    // Each row gives an entry and the line it must become. The total is before the discount, and
    // the margin is the total less the discount less the cost at the purchase price.
    void line_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("sale");
        QTest::addColumn<double>("purchase");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<DiscountMode>("mode");
        QTest::addColumn<DiscountScope>("scope");
        QTest::addColumn<bool>("byAmount");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("discountValue");
        QTest::addColumn<double>("lineQuantity");
        QTest::addColumn<double>("unitPrice");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("displayQuantity");

        const auto P = DiscountMode::percent;
        const auto A = DiscountMode::amount;
        const auto prod = DiscountScope::product;
        // 12.5 x 2 = 25, 10% of it is 2.5, and the cost is 10 x 2 = 20, which leaves a margin of
        // 25 - 2.5 - 20 = 2.5.
        QTest::newRow("piece, percent off the line") << "pcs" << 12.5 << 10.0 << "12.5" << "2" << "10" << P << prod
                                                     << false << 25.0 << 2.5 << 2.0 << 12.5 << 2.5 << 2.0;
        // The same 10 read as money takes 10 off, so the margin is 25 - 10 - 20 = -5. A line sold
        // at a loss is still made.
        QTest::newRow("piece, money off the line") << "pcs" << 12.5 << 10.0 << "12.5" << "2" << "10" << A << prod
                                                   << false << 25.0 << 10.0 << 2.0 << 12.5 << -5.0 << 2.0;
        // Under the grand scope nothing is taken off the line: the discount value is 0 and the
        // margin is 25 - 20 = 5. The typed 10 is still stored in the line's discount.
        QTest::newRow("grand scope keeps the typed discount only") << "pcs" << 12.5 << 10.0 << "12.5" << "2" << "10"
                                                                  << P << DiscountScope::grand << false << 25.0
                                                                  << 0.0 << 2.0 << 12.5 << 5.0 << 2.0;
        // By amount, the quantity text is money: 200 / 500 = 0.4 kg is booked, while the entered
        // quantity stays 200. The margin is 200 - 0.4 x 400 = 40.
        QTest::newRow("kilogram by amount") << "kg" << 500.0 << 400.0 << "500.00" << "200" << "0" << A << prod
                                            << true << 200.0 << 0.0 << 0.4 << 500.0 << 40.0 << 200.0;
        // By weight, the total comes from the product's rate, not from the price text: 0.4 x 500 =
        // 200 although the field says 999.
        QTest::newRow("kilogram by weight") << "kg" << 500.0 << 400.0 << "999" << "0.4" << "0" << A << prod << false
                                            << 200.0 << 0.0 << 0.4 << 500.0 << 40.0 << 0.4;
        // Rates are per kilogram even for goods sold in grams: 250 g is 0.25 kg, so the total is
        // 0.25 x 500 = 125, the cost 0.25 x 400 = 100 and the margin 25. The unit price stays the
        // kilogram's 500.
        QTest::newRow("gram by weight") << "g" << 500.0 << 400.0 << "0.50" << "250" << "0" << A << prod << false
                                        << 125.0 << 0.0 << 250.0 << 500.0 << 25.0 << 250.0;
        // 100 / 700 of a kilogram is 142.857142... g, booked as 142.857. The total stays at the
        // 100 paid, and with a purchase price of 0 all of it is margin.
        QTest::newRow("gram by amount, weight to thousandths") << "g" << 700.0 << 0.0 << "0.70" << "100" << "0" << A
                                                               << prod << true << 100.0 << 0.0 << 142.857 << 700.0
                                                               << 100.0 << 100.0;
        // A comma that groups thousands is accepted, so "1,000" reads as 1000. A comma used as a
        // decimal sign is refused, as the rows on adding show.
        QTest::newRow("price with thousands grouped") << "pcs" << 1000.0 << 0.0 << "1,000" << "2" << "0" << A << prod
                                                      << false << 2000.0 << 0.0 << 2.0 << 1000.0 << 2000.0 << 2.0;
        // 0.333 x 3 = 0.999 becomes a total of 1.00, 15% of that is 0.15, and the margin is 1.00 -
        // 0.15 - 0.60 = 0.25. The unit price itself is not rounded.
        QTest::newRow("money rounded to cents") << "pcs" << 0.333 << 0.2 << "0.333" << "3" << "15" << P << prod
                                                << false << 1.0 << 0.15 << 3.0 << 0.333 << 0.25 << 3.0;
        // The total and the cost are those of the quantity booked, in thousandths.
        QTest::newRow("kilograms to the thousandth") << "kg" << 90.0 << 80.0 << "90.00" << "1.0002" << "0" << A << prod
                                                     << false << 90.0 << 0.0 << 1.0 << 90.0 << 10.0 << 1.0002;
        // 1000.0005 g is booked as 1000.001 g, and 1.000001 kg x 120000 = 120000.12. Worked from
        // the unrounded weight the total would be 120000.06, so this row tells the two orders of
        // rounding apart.
        QTest::newRow("grams to the thousandth") << "g" << 120000.0 << 0.0 << "120.00" << "1000.0005" << "0" << A
                                                 << prod << false << 120000.12 << 0.0 << 1000.001 << 120000.0
                                                 << 120000.12 << 1000.0005;
        // 2.0004 is booked as 2.000, giving 2 x 90 = 180.00 and not 180.04. The quantity as
        // entered is kept beside it unrounded.
        QTest::newRow("pieces to the thousandth") << "pcs" << 90.0 << 80.0 << "90" << "2.0004" << "0" << A << prod
                                                  << false << 180.0 << 0.0 << 2.0 << 90.0 << 20.0 << 2.0004;
    }
    // Builds the entry by hand and calls TillLine::make directly, so the arithmetic is tested
    // apart from the way the screen fills in its fields.
    void line()
    {
        QFETCH(QString, unit);
        QFETCH(DiscountMode, mode);
        QFETCH(DiscountScope, scope);
        QFETCH(bool, byAmount);
        TillEntry e;
        e.product.id = 9;
        QFETCH(double, sale);
        QFETCH(double, purchase);
        e.product.s_price = sale;
        e.product.p_price = purchase;
        e.unit = unit;
        // The weight unit, not the unit's text, stands for goods sold by weight, so "pcs" must map
        // to none for the line to count as pieces.
        e.weightUnit = unit == "kg" ? WeightUnit::kg : unit == "g" ? WeightUnit::g : WeightUnit::none;
        e.productRate = sale;
        e.isAmountMode = byAmount;
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, discount);
        e.price = price;
        e.quantity = quantity;
        e.discount = discount;
        e.mode = mode;
        e.scope = scope;
        const TillLine::Made made = TillLine::make(e);
        // Checked before any figure is read, since the comparisons below mean something only for a
        // line whose numbers are finite.
        QVERIFY(made.finite);
        const InvoiceItem& l = made.line;
        QCOMPARE(l.productId, 9);
        QCOMPARE(l.unit, unit);
        QCOMPARE(l.isWeightBased, unit != "pcs");
        QCOMPARE(l.isAmountMode, byAmount);
        QTEST(l.total.toDouble(), "total");
        QTEST(l.discountValue.toDouble(), "discountValue");
        QTEST(l.quantity.toDouble(), "lineQuantity");
        QTEST(l.unitPrice, "unitPrice");
        QTEST(l.margin.toDouble(), "margin");
        QTEST(l.enteredQuantity, "displayQuantity");
        // The line stores the number typed, whatever the mode or scope. The first three rows all
        // keep 10 here while their discount values are 2.5, 10 and 0.
        QCOMPARE(l.discount, TillNumbers::read(discount, 0.0));
    }

    // An added line fills Paid with the net total so that no change is due, and the entry row
    // returns to no product, price 1, quantity 1 and discount 0.
    void addingFillsPaidAndEmptiesTheRow()
    {
        SalesInvoiceScreenState s;
        s.setDiscountMode(DiscountMode::percent);
        addLine(s, 3, "12.5", "2", "10");
        // 12.5 x 2 = 25 less 10% leaves 22.5.
        QCOMPARE(s.paidText(), QStringLiteral("22.5"));
        QCOMPARE(s.changeAmount(), Money());
        QVERIFY(!s.selectedProduct());
        QCOMPARE(s.productText(), QString());
        QCOMPARE(s.priceText(), QStringLiteral("1"));
        QCOMPARE(s.quantityText(), QStringLiteral("1"));
        QCOMPARE(s.discountText(), QStringLiteral("0"));
        s.setDiscountMode(DiscountMode::amount);
        addLine(s, 1, "1200", "1");
        // The mode applies to what is typed from now on; the first line keeps the 2.5 already
        // taken off, so Paid is 22.5 + 1200 = 1222.5.
        QCOMPARE(s.paidText(), QStringLiteral("1222.5"));
        addLine(s, 3, "0.5", "1");
        QCOMPARE(s.paidText(), QStringLiteral("1223.0")); // whole numbers keep ".0"
    }

    // Each row is an entry that must be refused, with the exact message and the field the focus
    // goes back to. Messages about the line's values end with the product's name, while those
    // about unreadable or oversized numbers start with the field's.
    void addingRefusesWhatIsNoLine_data()
    {
        QTest::addColumn<bool>("select");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("field"); // the field the cashier is put back in; -1: the focus stays
        QTest::newRow("no product") << false << "1" << "1" << "0" << "Please select a product first" << -1;
        QTest::newRow("quantity with a decimal comma")
            << true << "10" << "2,5" << "0" << "Quantity: \"2,5\" is not a number" << int(TillField::Quantity);
        // "1e300" can be read as a number, so it is refused for its size and gets a message other
        // than the one for unreadable text.
        QTest::newRow("price beyond the limit")
            << true << "1e300" << "1" << "0" << "Price: \"1e300\" is beyond the largest number a field takes (999,999,999,999.99)"
            << int(TillField::Price);
        QTest::newRow("quantity below 0")
            << true << "100" << "-3" << "0" << "The quantity must be above 0: Rice 12kg bag" << int(TillField::Quantity);
        QTest::newRow("quantity 0")
            << true << "100" << "0" << "0" << "The quantity must be above 0: Rice 12kg bag" << int(TillField::Quantity);
        QTest::newRow("negative discount")
            << true << "100" << "1" << "-5" << "A discount can't be negative: Rice 12kg bag" << int(TillField::Discount);
        // 150 is above the line's 100 x 1 whether it is read as money or as a percentage, so the
        // row does not depend on the discount mode.
        QTest::newRow("discount beyond the line")
            << true << "100" << "1" << "150" << "The discount is more than the line's total: Rice 12kg bag"
            << int(TillField::Discount);
        QTest::newRow("negative price")
            << true << "-60" << "2" << "0" << "A price can't be negative: Rice 12kg bag" << int(TillField::Price);
    }
    void addingRefusesWhatIsNoLine()
    {
        QFETCH(bool, select);
        SalesInvoiceScreenState s;
        // Selecting must precede the edits, because a selection overwrites the price and quantity
        // texts.
        if (select)
            s.handleProductSelection(product(1));
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        s.editPrice(price);
        s.editQuantity(quantity);
        QFETCH(QString, discount);
        s.editDiscount(discount);
        // The spies start after the edits, so that notices sent while typing, such as a loss
        // warning, are not counted as part of the refusal.
        QSignalSpy spy(&s, &SalesInvoiceScreenState::notice);
        QSignalSpy refused(&s, &SalesInvoiceScreenState::refusedAt);
        QVERIFY(!s.addItem());
        QVERIFY(s.cartItems().isEmpty());
        // A refusal leaves the typed texts in place, so that they can be corrected and not typed
        // again.
        QCOMPARE(s.priceText(), price);
        QFETCH(QString, message);
        QCOMPARE(notices(spy), QStringList{message});
        QFETCH(int, field);
        // A field of -1 means that refusedAt must not be sent at all; otherwise it is sent exactly
        // once.
        QCOMPARE(refused.size(), field < 0 ? 0 : 1);
        if (field >= 0)
            QCOMPARE(int(refused.first().first().value<TillField>()), field);
    }

    // A line beyond the largest amount, or one that would take the invoice
    // beyond it, is refused at Add in the language chosen, naming the
    // product: the cart and the Paid it filled in stay as they were, and the
    // cashier is put back in the quantity. The largest amount itself is taken.
    void addingRefusesWhatGoesBeyondTheLargestAmount_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("inCart"); // the price of a line of Tea added first; empty: none
        QTest::addColumn<qint64>("product");
        QTest::addColumn<QString>("price"); // a piece's; a weight's is its product's
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("name");
        // Each case runs in both languages, because the message is built from a translated text
        // with the limit filled in and the name appended.
        for (const char* language : {"en", "ar"}) {
            // With a rate of 1,500,000 a kilogram, 99,999,999,999 g is just under 100,000,000 kg,
            // so the line comes to about 150 trillion, far beyond 999,999,999,999.99.
            QTest::addRow("%s, grams of saffron priced by the kilogram", language)
                << language << "" << qint64(6) << "" << "99999999999" << "line_total_beyond_limit" << "Saffron Negin";
            // 1,000,000 x 1,000,000 is one cent more than the largest amount, so this row sits
            // exactly at the edge.
            QTest::addRow("%s, pieces", language)
                << language << "" << qint64(1) << "1000000" << "1000000" << "line_total_beyond_limit" << "Rice 12kg bag";
            // The first line equals the largest amount and must be accepted, which addLine checks.
            // The next cent is fine as a line of its own and is refused only for the invoice's
            // total, hence the other key.
            QTest::addRow("%s, a cent past the largest invoice", language)
                << language << "999999999999.99" << qint64(1) << "0.01" << "1" << "invoice_total_beyond_limit"
                << "Rice 12kg bag";
        }
    }
    void addingRefusesWhatGoesBeyondTheLargestAmount()
    {
        QFETCH(QString, language);
        QFETCH(QString, inCart);
        QFETCH(qint64, product);
        QFETCH(QString, price);
        QFETCH(QString, quantity);
        QFETCH(QString, key);
        QFETCH(QString, name);
        I18n::setCurrentLanguage(language);
        // Runs on every way out, including the early return of a failed check. Other tests compare
        // English texts and would fail if the language stayed changed.
        const auto english = qScopeGuard([] { I18n::setCurrentLanguage(QStringLiteral("en")); });
        tillfx::addProducts({{6, 606, "Saffron Negin", "g", 1500000, 1200000}});
        SalesInvoiceScreenState s;
        if (!inCart.isEmpty())
            addLine(s, 3, inCart, "1");
        // The cart and Paid are copied before the attempt, so that the comparison afterwards shows
        // that the refused line left no trace in either.
        const QList<InvoiceItem> cart = s.cartItems();
        const QString paid = s.paidText();
        // The fetched id named product hides the fixture function of that name inside this test,
        // so the call has to be qualified.
        s.handleProductSelection(tillfx::product(product));
        if (!price.isEmpty())
            s.editPrice(price);
        s.editQuantity(quantity);
        QSignalSpy spy(&s, &SalesInvoiceScreenState::notice);
        QSignalSpy refused(&s, &SalesInvoiceScreenState::refusedAt);
        QVERIFY(!s.addItem());
        QCOMPARE(s.cartItems(), cart);
        QCOMPARE(s.paidText(), paid);
        QCOMPARE(s.quantityText(), quantity);
        // Makes sure the language has the key before its text is used as the expected message;
        // otherwise the next comparison would rest on a text that isn't there.
        QVERIFY(I18n::has(language, key));
        QCOMPARE(notices(spy), QStringList{I18n::text(language, key).arg("999,999,999,999.99") + name});
        QCOMPARE(refused.size(), 1);
        QCOMPARE(refused.first().first().value<TillField>(), TillField::Quantity);
    }

    void grandDiscount_data()
    {
        QTest::addColumn<DiscountMode>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("field");
        QTest::addColumn<double>("grand");
        QTest::addColumn<double>("net");
        // Subtotal 1000, line discounts 100.
        QTest::newRow("percent of the rest") << DiscountMode::percent << "10" << "10" << 90.0 << 810.0;
        QTest::newRow("money") << DiscountMode::amount << "50.5" << "50.5" << 50.5 << 849.5;
        // The cap is what is left after line discounts, 1000 - 100 = 900. When it applies, the
        // field is rewritten with two decimals.
        QTest::newRow("money capped") << DiscountMode::amount << "2000" << "900.00" << 900.0 << 0.0;
        // 150% of 900 is 1350, capped to 900. A capped value is shown as money even in percent
        // mode, so the field then holds 900.00 and not a percentage.
        QTest::newRow("percent capped shows money") << DiscountMode::percent << "150" << "900.00" << 900.0 << 0.0;
        // 3.33% of 900 is 29.97, which leaves 870.03. The typed text is not rewritten, as the cap
        // does not apply.
        QTest::newRow("percent with decimals") << DiscountMode::percent << "3.33" << "3.33" << 29.97 << 870.03;
        QTest::newRow("emptied") << DiscountMode::amount << "" << "" << 0.0 << 900.0;
        // The test branches on this text: it expects the earlier discount of 5 to remain and does
        // not compare this row's grand and net figures.
        QTest::newRow("a lone point waits") << DiscountMode::amount << "." << "." << 0.0 << 900.0;
    }
    void grandDiscount()
    {
        SalesInvoiceScreenState s;
        // Added before the row's mode is set, so the 100 is taken as money in every row and 900 is
        // left for the grand discount to act on.
        addLine(s, 1, "1000", "1", "100");
        // Gives the state an applied discount to begin with, which the lone point must leave
        // standing and the other texts must replace.
        s.editGrandDiscount(QStringLiteral("5"));
        QFETCH(DiscountMode, mode);
        s.setDiscountMode(mode);
        QFETCH(QString, typed);
        s.editGrandDiscount(typed);
        if (typed == ".") // not a number: the last applied value stays
            QCOMPARE(s.grandDiscount().toDouble(), 5.0);
        else
            QTEST(s.grandDiscount().toDouble(), "grand");
        QTEST(s.grandDiscountText(), "field");
        if (typed != ".")
            QTEST(s.netAmount().toDouble(), "net");
        // Adding a line later does not rescale a percentage.
        const Money before = s.grandDiscount();
        // 10% typed when 900 was left is 90, and it stays 90 after this line raises the rest to
        // 1000. The percentage is turned into money when typed, not worked again on each change of
        // the cart.
        addLine(s, 3, "100", "1");
        QCOMPARE(s.grandDiscount(), before);
    }

    void grandDiscountNeverNegative_data()
    {
        QTest::addColumn<DiscountMode>("mode");
        QTest::newRow("money") << DiscountMode::amount;
        QTest::newRow("percent") << DiscountMode::percent;
    }
    void grandDiscountNeverNegative()
    {
        // The till refuses a line whose discount is above its total; the cart
        // still takes no grand discount below 0 from one.
        SaleCart cart;
        // Filled in directly, since the screen would refuse such a line. 100 - 150 leaves -50, and
        // capping a discount of 10 to that would give a negative grand discount, so 0 has to be
        // the lower bound.
        InvoiceItem line;
        line.total = Money::fromDouble(100);
        line.discountValue = Money::fromDouble(150);
        cart.add(line);
        QFETCH(DiscountMode, mode);
        cart.setDiscountMode(mode);
        cart.setGrandDiscountText(QStringLiteral("10"));
        cart.takeGrandDiscount(QStringLiteral("10"));
        QCOMPARE(cart.grandDiscount(), Money());
        QCOMPARE(cart.grandDiscountText(), QStringLiteral("0.00"));
    }

    void grandDiscountInput_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Further decimals are cut off, not rounded: 12.345 gives 12.34.
        QTest::newRow("third decimal dropped") << "12.345" << "12.34";
        QTest::newRow("letter after digits") << "12a" << "12";
        // Reading stops at the first character that doesn't fit, so a text that starts with one
        // leaves nothing, even when digits follow.
        QTest::newRow("letter first") << "a12" << "";
        QTest::newRow("second point") << "1.2.3" << "1.2";
        QTest::newRow("point first") << ".5" << ".5";
        QTest::newRow("minus") << "-5" << "";
        // Only the digits 0 to 9 count; digits of other scripts end the text just as a letter
        // does.
        QTest::newRow("arabic digits") << QString::fromUtf8("١٢") << "";
    }
    void grandDiscountInput()
    {
        QFETCH(QString, typed);
        QTEST(TillNumbers::moneyInput(typed), "kept");
    }

    // Enter tidies the grand discount: money goes to a whole number and a percentage to two
    // decimals. An empty field is left empty, while a lone point becomes 0.
    void grandDiscountEnter_data()
    {
        QTest::addColumn<DiscountMode>("mode");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("rewritten");
        QTest::newRow("money to a whole number") << DiscountMode::amount << "12.4" << "12";
        QTest::newRow("money rounds half up") << DiscountMode::amount << "12.5" << "13";
        QTest::newRow("percent to two decimals") << DiscountMode::percent << "12.4" << "12.40";
        QTest::newRow("lone point reads as 0") << DiscountMode::amount << "." << "0";
        QTest::newRow("empty stays empty") << DiscountMode::amount << "" << "";
    }
    void grandDiscountEnter()
    {
        SalesInvoiceScreenState s;
        addLine(s, 1, "1000", "1");
        QFETCH(DiscountMode, mode);
        s.setDiscountMode(mode);
        QFETCH(QString, typed);
        s.editGrandDiscount(typed);
        // Created after the edit, so that the last request recorded is the one Enter caused: the
        // focus moves on to Paid.
        QSignalSpy focus(&s, &SalesInvoiceScreenState::focusRequested);
        s.grandDiscountEntered();
        QTEST(s.grandDiscountText(), "rewritten");
        QCOMPARE(focus.last().at(0).value<TillField>(), TillField::Paid);
    }

    void removingCapsTheGrandDiscount()
    {
        SalesInvoiceScreenState s;
        addLine(s, 3, "80", "1");
        addLine(s, 3, "40", "1");
        s.editGrandDiscount(QStringLiteral("100"));
        QCOMPARE(s.netAmount().toDouble(), 20.0);
        // Index 1 is the line of 40. The lines left come to 80, so the discount of 100 is capped
        // to 80, its text is rewritten and the net total becomes 0.
        s.removeItem(1);
        QCOMPARE(s.grandDiscount().toDouble(), 80.0);
        QCOMPARE(s.grandDiscountText(), QStringLiteral("80.00"));
        QCOMPARE(s.netAmount(), Money());
        QCOMPARE(s.paidText(), QStringLiteral("0.0")); // filled in by the till, it follows the total
        QCOMPARE(s.changeAmount(), Money());
    }

    // A Paid the till filled in follows the net total; one the cashier typed
    // stays as typed, and the change is worked from it.
    void paidFollowsTheTotalUntilTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("change"); // to the cart of 80 and 40
        QTest::addColumn<QString>("paid");
        QTest::addColumn<double>("changeAmount");
        QTest::newRow("filled, a line removed") << "" << "remove" << "80.0" << 0.0;
        // With no lines left Paid becomes empty, unlike a cart whose net total is 0 because of its
        // discount, where it reads "0.0".
        QTest::newRow("filled, every line removed") << "" << "empty" << "" << 0.0;
        // 80 + 40 - 20 = 100, and Paid follows it, so the change stays 0.
        QTest::newRow("filled, a grand discount") << "" << "grand" << "100.0" << 0.0;
        QTest::newRow("filled, a line added") << "" << "add" << "150.0" << 0.0;
        // Change is Paid less the net total: 200 - 80 = 120 here. The next three rows leave net
        // totals of 0, 100 and 150, hence 200, 100 and 50.
        QTest::newRow("typed, a line removed") << "200" << "remove" << "200" << 120.0;
        QTest::newRow("typed, every line removed") << "200" << "empty" << "200" << 200.0;
        QTest::newRow("typed, a grand discount") << "200" << "grand" << "200" << 100.0;
        QTest::newRow("typed, a line added") << "200" << "add" << "200" << 50.0;
        // "-" is a marker for the test and is never typed into the field. It stands for typing 200
        // and clearing it, after which the till fills Paid in again.
        QTest::newRow("typed, then emptied") << "-" << "remove" << "80.0" << 0.0;
    }
    void paidFollowsTheTotalUntilTyped()
    {
        SalesInvoiceScreenState s;
        addLine(s, 3, "80", "1");
        addLine(s, 3, "40", "1");
        QCOMPARE(s.paidText(), QStringLiteral("120.0"));
        QFETCH(QString, typed);
        if (typed == QLatin1String("-")) {
            s.editPaid(QStringLiteral("200"));
            s.editPaid(QString());
        } else if (!typed.isEmpty()) {
            s.editPaid(typed);
        }
        QFETCH(QString, change);
        if (change == QLatin1String("remove")) {
            s.removeItem(1);
        } else if (change == QLatin1String("empty")) {
            // The second line goes first; removing index 0 first would move it down and leave
            // index 1 pointing at nothing.
            s.removeItem(1);
            s.removeItem(0);
        } else if (change == QLatin1String("grand")) {
            s.editGrandDiscount(QStringLiteral("20"));
        } else {
            addLine(s, 3, "30", "1");
        }
        QTEST(s.paidText(), "paid");
        QTEST(s.changeAmount().toDouble(), "changeAmount");
        // The snapshot must carry the same change as the screen shows, whether Paid was filled in
        // or typed.
        QCOMPARE(s.snapshot().changeAmount, s.changeAmount());
    }

    // What a selection puts in the entry row: the price with two decimals, and one piece or one
    // kilogram as the quantity. Weights show three decimals.
    void selection_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("quantity");
        QTest::addColumn<WeightUnit>("unit");
        QTest::addColumn<bool>("canToggle");
        QTest::newRow("piece") << qint64(3) << "12.50" << "1" << WeightUnit::none << false;
        QTest::newRow("kilogram") << qint64(2) << "500.00" << "1.000" << WeightUnit::kg << true;
        // The unit "gm" counts as grams. The price is shown per gram, 500 / 1000 = 0.50, and the
        // starting quantity is 1000 g, so it is still one kilogram.
        QTest::newRow("gram ('gm')") << qint64(4) << "0.50" << "1000.000" << WeightUnit::g << true;
        // The unit matches in any case. Without a sale price an amount can't be divided into a
        // weight, so switching to amounts is not offered.
        QTest::newRow("KG without a sale price") << qint64(5) << "0.00" << "1.000" << WeightUnit::kg << false;
    }
    void selection()
    {
        QFETCH(qint64, id);
        SalesInvoiceScreenState s;
        QSignalSpy focus(&s, &SalesInvoiceScreenState::focusRequested);
        s.handleProductSelection(product(id));
        QTEST(s.priceText(), "price");
        QTEST(s.quantityText(), "quantity");
        QTEST(s.weightUnit(), "unit");
        QTEST(s.canToggleAmountMode(), "canToggle");
        QCOMPARE(s.codeText(), QString::number(*product(id).item_code));
        QCOMPARE(focus.last().at(0).value<TillField>(), TillField::Price);
        const QString before = s.quantityText();
        s.toggleAmountMode();
        // The toggle turns the amount mode on exactly where it is offered. Elsewhere it must do
        // nothing, so the quantity text stays as it was.
        QCOMPARE(s.isAmountMode(), s.canToggleAmountMode());
        if (!s.canToggleAmountMode())
            QCOMPARE(s.quantityText(), before);
    }

    // The quantity is converted on each switch: 0.4 kg x 500 = 200.00, and 200 / 500 = 0.400
    // again. 250 g x 0.50 = 125.00 and back in the same way.
    void weightConversion_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("weight");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("back");
        QTest::newRow("kilogram") << qint64(2) << "0.4" << "200.00" << "0.400";
        QTest::newRow("gram") << qint64(4) << "250" << "125.00" << "250.000";
        // Unreadable text converts as 0 and is lost: switching back gives 0.000, not the "x" that
        // was typed.
        QTest::newRow("not a number") << qint64(2) << "x" << "0.00" << "0.000";
    }
    void weightConversion()
    {
        QFETCH(qint64, id);
        SalesInvoiceScreenState s;
        s.handleProductSelection(product(id));
        QFETCH(QString, weight);
        s.editQuantity(weight);
        s.toggleAmountMode();
        QTEST(s.quantityText(), "amount");
        s.toggleAmountMode();
        QTEST(s.quantityText(), "back");
    }

    // For goods sold by weight, a number typed as the price is the money to spend, and the weight
    // follows from the sale price: 125 / 0.50 = 250 g, 200 / 500 = 0.4 kg.
    void priceFieldSetsTheWeight_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("weight");
        QTest::newRow("gram") << qint64(4) << "125" << "250.0";
        QTest::newRow("kilogram") << qint64(2) << "200" << "0.4";
        // 100.1 / 500 = 0.2002, rounded to thousandths, is 0.200, shown as "0.2".
        QTest::newRow("kilogram, thousandths") << qint64(2) << "100.1" << "0.2";
        // With a sale price of 0 there is nothing to divide by, so the quantity keeps the text the
        // selection gave it.
        QTest::newRow("no sale price: untouched") << qint64(5) << "100" << "1.000";
        QTest::newRow("piece: untouched") << qint64(3) << "100" << "1";
    }
    void priceFieldSetsTheWeight()
    {
        QFETCH(qint64, id);
        SalesInvoiceScreenState s;
        s.handleProductSelection(product(id));
        QFETCH(QString, typed);
        s.editPrice(typed);
        QTEST(s.quantityText(), "weight");
        QCOMPARE(s.priceText(), typed);
    }

    // The product costs 10 and the quantity is 1, so the margin is the price less 10, shown with
    // its sign. Breaking even reads "+0.00" and is no loss.
    void marginPreview_data()
    {
        QTest::addColumn<QString>("price");
        QTest::addColumn<QString>("margin");
        QTest::addColumn<bool>("loss");
        QTest::newRow("profit") << "15" << "+5.00" << false;
        QTest::newRow("loss") << "8" << "-2.00" << true;
        QTest::newRow("even") << "10" << "+0.00" << false;
    }
    void marginPreview()
    {
        SalesInvoiceScreenState s;
        s.handleProductSelection(product(3));
        // Started after the selection, so that only the notices caused by the edits below are
        // counted.
        QSignalSpy spy(&s, &SalesInvoiceScreenState::notice);
        QFETCH(QString, price);
        s.editPrice(price);
        QTEST(s.marginText(), "margin");
        QTEST(s.isLoss(), "loss");
        if (s.isLoss()) {
            QCOMPARE(notices(spy), QStringList{"Warning: You are losing 2.00 on this product!"});
            QCOMPARE(spy.last().at(0).value<TillNotice>().durationMs, 5000);
            QCOMPARE(spy.last().at(0).value<TillNotice>().tone, TillNotice::Tone::Warning);
            // The field already holds "0". An edit that changes nothing still recalculates the
            // margin and sends the warning a second time.
            s.editDiscount(QStringLiteral("0")); // each run warns again
            QCOMPARE(spy.size(), 2);
        } else {
            QVERIFY(spy.isEmpty());
        }
    }

    // The loss warning waits for a line that could be added: a field on its
    // way to a number ("", "-") or a quantity the Add refuses warns of nothing.
    void lossWarningWaitsForALine_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("typed"); // one edit each, Tea at 12.5 costing 10
        QTest::addColumn<int>("warnings");
        QTest::newRow("quantity -3") << "quantity" << QStringList{"", "-", "-3"} << 0;
        // Only the last of the three edits gives a line that could be added: 8 - 10 = -2 warns
        // once, while "" and "-" are not numbers yet.
        QTest::newRow("price 8, a loss") << "price" << QStringList{"", "-", "8"} << 1;
        QTest::newRow("price -8") << "price" << QStringList{"-8"} << 0;
    }
    void lossWarningWaitsForALine()
    {
        SalesInvoiceScreenState s;
        s.handleProductSelection(product(3));
        QSignalSpy spy(&s, &SalesInvoiceScreenState::notice);
        QFETCH(QString, field);
        QFETCH(QStringList, typed);
        // Each text is a separate edit, as when typing key by key, and the spy counts the warnings
        // over the whole sequence.
        for (const QString& text : typed)
            field == QLatin1String("price") ? s.editPrice(text) : s.editQuantity(text);
        QTEST(int(spy.size()), "warnings");
    }

    void productSuggestions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        // Tea has 12 as its whole code and goes ahead of the products that match by name or by
        // part of a code, although its id comes after theirs.
        QTest::newRow("a whole code comes first") << "12" << QStringList{"Tea", "Rice 12kg bag", "Sugar"};
        QTest::newRow("code with leading zeros") << "0077" << QStringList{"Saffron"};
        QTest::newRow("name in any case") << "RICE" << QStringList{"Rice 12kg bag"};
        QTest::newRow("part of a code") << "20" << QStringList{"Sugar"};
        // The offer to add the typed name stands alone in the list and appears only when no
        // product matches.
        QTest::newRow("nothing matches") << "Mango" << QStringList{"Add New: Mango"};
    }
    void productSuggestions()
    {
        SalesInvoiceScreenState s;
        QFETCH(QString, typed);
        s.editProductText(typed);
        QFETCH(QStringList, names);
        // Waits while the event loop runs, as a search may go on adding rows in later turns.
        QTRY_COMPARE(productNames(s), names);
        QCOMPARE(s.highlightedIndex(), 0);
    }

    // Products stored since the catalogue's list was read are found too: the
    // search reads the table, its first page at once and the rest a page a turn.
    void productSearchReadsTheTableByPages()
    {
        // More rows than one page holds, so the search can't finish in its first step whatever the
        // page size is.
        const int n = ProductLookup::kFirstPage + 80;
        for (int i = 0; i < n; ++i)
            sql::exec("INSERT INTO products (id, item_code, item_name, quantity, unit, s_price, branchId, server_id) "
                      "VALUES (?, ?, ?, 1, 'pcs', 10, 7, ?)",
                      {qint64(100 + i), qint64(9000 + i), QStringLiteral("Candle %1").arg(i), QStringLiteral("c-%1").arg(i)});
        SalesInvoiceScreenState s;
        s.editProductText(QStringLiteral("candle"));
        // Compared without running the event loop, which proves that the first page is there as
        // soon as the text is typed. The next check lets the loop run until the rest has arrived.
        QCOMPARE(s.productSuggestions().count(), ProductLookup::kFirstPage);
        QTRY_COMPARE(s.productSuggestions().count(), n);
        QCOMPARE(productNames(s).last(), QStringLiteral("Candle %1").arg(n - 1)); // table order
        // Code 9042 belongs to i = 42. The new text replaces the long list at once, with no rows
        // of the earlier search left in it.
        s.editProductText(QStringLiteral("9042"));
        QCOMPARE(productNames(s), QStringList{"Candle 42"});
    }

    // A product stored after the till opened, with nothing told to the
    // catalogue, is found by its code, a scanned barcode or its name: each
    // look-up reads the table.
    void lookUpsReadTheTable_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("code") << "5501";
        // Leading zeros are ignored, so the scanned 0005501 finds the code 5501.
        QTest::newRow("scanned barcode") << "0005501";
        QTest::newRow("name") << "FRESH MINT";
    }
    void lookUpsReadTheTable()
    {
        QFETCH(QString, typed);
        // Must be created before the INSERT: the test shows that a product stored later is found
        // without the state or the catalogue being told.
        SalesInvoiceScreenState s;
        sql::exec("INSERT INTO products (id, item_code, item_name, quantity, unit, s_price, branchId, server_id) "
                  "VALUES (601, 5501, 'Fresh mint', 3, 'pcs', 40, 7, 'mint')");
        s.editProductText(typed);
        QVERIFY(s.acceptProductSuggestion());
        QVERIFY(s.selectedProduct());
        QCOMPARE(s.selectedProduct()->id, 601);
        QCOMPARE(s.productText(), QStringLiteral("Fresh mint"));
    }

    // Letters beyond ASCII match in any case; LIKE's wildcards are plain characters.
    void productSearchTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("folded case") << QString::fromUtf8("çAY") << QStringList{QString::fromUtf8("Çay")};
        // As a LIKE pattern "50%" would also match "500 g", and "a_b" would match "axb". Both of
        // those products are stored so that an unescaped wildcard fails the test.
        QTest::newRow("percent") << "50%" << QStringList{"50% off"};
        QTest::newRow("underscore") << "a_b" << QStringList{"a_b"};
    }
    void productSearchTexts()
    {
        // The first name is split into two literals because a hex escape takes every hex digit
        // that follows, and the "a" of "ay" would become part of it.
        tillfx::addProducts({{20, 2020, "\xc3\x87" "ay", "pcs", 1, 1},
                             {21, 2021, "50% off", "pcs", 1, 1},
                             {22, 2022, "500 g", "pcs", 1, 1},
                             {23, 2023, "a_b", "pcs", 1, 1},
                             {24, 2024, "axb", "pcs", 1, 1}});
        SalesInvoiceScreenState s;
        QFETCH(QString, typed);
        s.editProductText(typed);
        QTEST(productNames(s), "names");
    }

    void searchesIgnoreTheListPagesSearchText()
    {
        // The products page shares this controller. A filter left on its list must not narrow what
        // the till finds, so "Tea" is searched for while the page is set to "Sugar".
        Registry::find<ProductsController>()->setSearchText(QStringLiteral("Sugar"));
        SalesInvoiceScreenState s;
        s.editProductText(QStringLiteral("Tea"));
        QCOMPARE(productNames(s), QStringList{"Tea"});
        s.editCustomerText(QStringLiteral("ali"));
        QCOMPARE(customerNames(s), (QStringList{"Ali", "BALI"}));
    }

    void codeAndEnterSelect()
    {
        SalesInvoiceScreenState s;
        // Rice 12kg bag matches 12 as well; Enter takes Tea because the whole code is listed first
        // and the first row is highlighted.
        s.editProductText(QStringLiteral("12"));
        QVERIFY(s.acceptProductSuggestion());
        QCOMPARE(s.selectedProduct()->id, 3);
        QCOMPARE(s.productText(), QStringLiteral("Tea"));
    }

    // The list is reloaded between showing the suggestions and Enter: Enter
    // takes the record that was shown, or nothing when it is gone.
    void enterAfterAReload_data()
    {
        QTest::addColumn<bool>("customers");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("lastRow");
        QTest::addColumn<qint64>("removed");
        QTest::addColumn<qint64>("taken"); // 0: none
        QTest::addColumn<QStringList>("offered"); // the suggestions left when none is taken
        // Product 1 leaves the list and Sugar, id 2, moves up one place. A suggestion kept by
        // position would now point to another product, so the record's identity has to decide.
        QTest::newRow("product moved up") << false << "Sugar" << false << qint64(1) << qint64(2) << QStringList{};
        QTest::newRow("customer moved up") << true << "BALI" << false << qint64(1) << qint64(2) << QStringList{};
        QTest::newRow("last product gone") << false << "a" << true << qint64(5) << qint64(0)
                                           << QStringList{"Rice 12kg bag", "Sugar", "Tea", "Saffron"};
        QTest::newRow("last customer gone") << true << "0300" << true << qint64(3) << qint64(0) << QStringList{"Ali"};
    }
    void enterAfterAReload()
    {
        QFETCH(bool, customers);
        QFETCH(QString, typed);
        SalesInvoiceScreenState s;
        s.setCredit(true);
        customers ? s.editCustomerText(typed) : s.editProductText(typed);
        QFETCH(bool, lastRow);
        // One step back from the first row wraps to the last, which is the record about to be
        // removed.
        if (lastRow)
            customers ? s.moveCustomerHighlight(-1) : s.moveProductHighlight(-1);
        const QStringList shown = customers ? customerNames(s) : productNames(s);
        QFETCH(qint64, removed);
        if (customers) {
            // The customer's row is deleted while the product below is only marked as deleted; in
            // both cases the controller reloads its list so that the record is gone from it.
            sql::exec("DELETE FROM customers WHERE id = ?", {removed});
            Registry::find<CustomerController>()->reloadFromDatabase();
        } else {
            sql::exec("UPDATE products SET is_deleted = 1 WHERE id = ?", {removed});
            QVERIFY(Registry::find<ProductsController>()->reloadLists());
        }
        QCOMPARE(customers ? customerNames(s) : productNames(s), shown); // the rows shown stay as they were
        // Accepting reports that Enter was handled even when the record is gone and nothing is
        // selected; what was taken is checked separately below.
        QVERIFY(customers ? s.acceptCustomerSuggestion() : s.acceptProductSuggestion());
        QFETCH(qint64, taken);
        const qint64 chosen = customers ? (s.chosenCustomer() ? s.chosenCustomer()->id : 0)
                                        : (s.selectedProduct() ? s.selectedProduct()->id.value_or(0) : 0);
        QCOMPARE(chosen, taken);
        // When nothing is taken, the suggestions are renewed without the missing record, so that
        // another can be chosen.
        if (!taken)
            QTEST(customers ? customerNames(s) : productNames(s), "offered");
    }

    void customerSuggestions_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("name in any case") << "ali" << QStringList{"Ali", "BALI"};
        QTest::newRow("phone") << "0300" << QStringList{"Ali", "Omar"};
        // The customer's id is searched too: "2" finds BALI, whose id is 2.
        QTest::newRow("id") << "2" << QStringList{"BALI"};
        QTest::newRow("nothing matches") << "Zed" << QStringList{"Add New: Zed"};
    }
    void customerSuggestions()
    {
        SalesInvoiceScreenState s;
        QFETCH(QString, typed);
        s.editCustomerText(typed);
        QTEST(customerNames(s), "names");
    }

    void highlightWraps_data()
    {
        QTest::addColumn<bool>("customers");
        QTest::newRow("products") << false;
        QTest::newRow("customers") << true;
    }
    void highlightWraps()
    {
        QFETCH(bool, customers);
        SalesInvoiceScreenState s;
        customers ? s.editCustomerText(QStringLiteral("0")) : s.editProductText(QStringLiteral("1"));
        const TillSuggestions& list = customers ? s.customerSuggestions() : s.productSuggestions();
        const int n = list.count();
        // With one row a step can't be seen, and with two a step back and a step forward land on
        // the same row. Three or more are needed to show the wrap.
        QVERIFY(n >= 3);
        auto move = [&](int step) { customers ? s.moveCustomerHighlight(step) : s.moveProductHighlight(step); };
        QCOMPARE(list.highlighted(), 0);
        move(-1);
        QCOMPARE(list.highlighted(), n - 1);
        move(+1);
        QCOMPARE(list.highlighted(), 0);
    }

    void addNewOpensItsDialog_data()
    {
        QTest::addColumn<bool>("customers");
        QTest::newRow("product") << false;
        QTest::newRow("customer") << true;
    }
    void addNewOpensItsDialog()
    {
        QFETCH(bool, customers);
        SalesInvoiceScreenState s;
        QSignalSpy product(&s, &SalesInvoiceScreenState::addProductRequested);
        QSignalSpy customer(&s, &SalesInvoiceScreenState::addCustomerRequested);
        // The text matches nothing, so the highlighted row is the Add New offer. Accepting it asks
        // for the dialog with the typed name and empties the search field.
        customers ? s.editCustomerText(QStringLiteral("Mango Man")) : s.editProductText(QStringLiteral("Mango Man"));
        QVERIFY(customers ? s.acceptCustomerSuggestion() : s.acceptProductSuggestion());
        const QSignalSpy& asked = customers ? customer : product;
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().at(0).toString(), QStringLiteral("Mango Man"));
        QCOMPARE(customers ? s.customerText() : s.productText(), QString());
    }

    void customerSelection()
    {
        SalesInvoiceScreenState s;
        s.setCredit(true);
        s.editCustomerText(QStringLiteral("Ali"));
        QSignalSpy focus(&s, &SalesInvoiceScreenState::focusRequested);
        QVERIFY(s.acceptCustomerSuggestion());
        QCOMPARE(s.customerText(), QStringLiteral("Ali"));
        QCOMPARE(s.balanceText(), QStringLiteral("1500.00"));
        QCOMPARE(s.customerIdText(), QStringLiteral("1"));
        QCOMPARE(focus.last().at(0).value<TillField>(), TillField::Product);
        // Clearing the search lets go of the search only; the chosen customer's id and balance
        // must stay.
        s.clearCustomerSearch();
        QCOMPARE(s.customerIdText(), QStringLiteral("1"));
        QCOMPARE(s.balanceText(), QStringLiteral("1500.00"));
        PaymentData online;
        online.paymentMethod = QStringLiteral("Online");
        s.setPaymentData(online);
        addLine(s, 3, "100", "1");
        // Paid was filled in when the line was added. It is emptied here so that the switch to
        // cash finds nothing in it and fills in the net total, shown as "100.00".
        s.editPaid(QString());
        // Going back to cash drops all that belongs to the credit sale: the customer, the balance
        // and the payment data.
        s.setCredit(false);
        QCOMPARE(s.customerText(), QStringLiteral("Cash Customer"));
        QCOMPARE(s.balanceText(), QStringLiteral("0"));
        QCOMPARE(s.customerIdText(), QString());
        QVERIFY(!s.paymentData());
        QCOMPARE(s.paidText(), QStringLiteral("100.00"));
        s.editPaid(QStringLiteral("70"));
        // A Paid that holds a typed amount is kept: switching to cash fills only an empty field,
        // so 70 stays although 100 is due.
        s.setCredit(false);
        QCOMPARE(s.paidText(), QStringLiteral("70"));
    }

    void validatePayment_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("notice"); // when refused
        const QString enter = "Please enter paid amount for cash payment";
        QTest::newRow("cash, empty") << "Cash" << "" << false << "Required for cash payment" << enter;
        // A cash sale treats 0 like an empty field: the field shows its error and a notice is
        // sent.
        QTest::newRow("cash, zero") << "Cash" << "0" << false << "Required for cash payment" << enter;
        // Unreadable text gives only the notice that names it; the field's own error stays empty.
        QTest::newRow("cash, not a number") << "Cash" << "abc" << false << "" << "Paid: \"abc\" is not a number";
        QTest::newRow("cash, negative") << "Cash" << "-5" << true << "" << "";
        QTest::newRow("cash, paid") << "Cash" << "10" << true << "" << "";
        QTest::newRow("cash, thousands grouped") << "Cash" << "1,000" << true << "" << "";
        // A credit sale may go without a payment, but a text that was typed must still be
        // readable, as the next row shows.
        QTest::newRow("credit, empty") << "Credit" << "" << true << "" << "";
        QTest::newRow("credit, decimal comma") << "Credit" << "2,5" << false << "" << "Paid: \"2,5\" is not a number";
    }
    void validatePayment()
    {
        SalesInvoiceScreenState s;
        QFETCH(QString, type);
        // The payment type is set before Paid is typed, since switching the type can fill in the
        // field.
        s.setCredit(type == QLatin1String("Credit"));
        QFETCH(QString, paid);
        s.editPaid(paid);
        QSignalSpy spy(&s, &SalesInvoiceScreenState::notice);
        QSignalSpy focus(&s, &SalesInvoiceScreenState::focusRequested);
        QFETCH(bool, accepted);
        QCOMPARE(s._validatePayment(), accepted);
        QTEST(s.paidError(), "error");
        QFETCH(QString, notice);
        QCOMPARE(notices(spy), accepted ? QStringList{} : QStringList{notice});
        // A refusal asks for the focus exactly once; an accepted payment leaves it alone.
        QCOMPARE(focus.size(), accepted ? 0 : 1);
    }

    void typingOverTheCustomerLetsGoOfIt()
    {
        SalesInvoiceScreenState s;
        s.setCredit(true);
        s.editCustomerText(QStringLiteral("Ali"));
        QVERIFY(s.acceptCustomerSuggestion());
        addLine(s, 3, "100", "1");
        // Typing a text that still equals the chosen customer's name keeps the link, so the sale's
        // customer id remains 1.
        s.editCustomerText(QStringLiteral("Ali")); // still names Ali
        QCOMPARE(s.snapshot().sale.customerId, 1);
        // Another name lets go of the id and balance at once. The sale then has customer id 0 and
        // no previous balance, yet remains a credit sale.
        s.editCustomerText(QStringLiteral("Bilal"));
        QCOMPARE(s.customerIdText(), QString());
        QCOMPARE(s.balanceText(), QStringLiteral("0"));
        const TillSale t = s.snapshot();
        QCOMPARE(t.sale.customerId, 0);
        QCOMPARE(t.previousBalance, Money());
        QVERIFY(t.sale.isCredit());
    }

    // The sale's customer and figures come from the till's state, not from the texts shown.
    void snapshotTakesTheTillsState()
    {
        SalesInvoiceScreenState s;
        s.setCredit(true);
        s.handleCustomerSelection(Registry::find<CustomerController>()->liveCustomer(1));
        addLine(s, 3, "100", "2");
        // Unreadable text counts as 0 paid in the snapshot. The net total is 100 x 2 = 200.00, so
        // the change is -200.00, or -20000 cents.
        s.editPaid(QStringLiteral("abc"));
        const TillSale t = s.snapshot();
        QCOMPARE(t.sale.paidAmount, Money());
        QCOMPARE(t.sale.customerId, 1);
        QCOMPARE(t.sale.customerName, QStringLiteral("Ali"));
        QCOMPARE(t.previousBalance, Money::fromCents(150000));
        QCOMPARE(t.sale.netAmount, Money::fromCents(20000));
        QCOMPARE(t.changeAmount, Money::fromCents(-20000));
        QCOMPARE(t.sale.items, s.cartItems());
        QVERIFY(!t.sale.key.isEmpty());
        // Each snapshot gets a key of its own, so two taken from an unchanged till still differ.
        // Code that has to recognise one sale must keep the snapshot it took.
        QVERIFY(s.snapshot().sale.key != t.sale.key);
    }

    void invoiceNumber()
    {
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const QString n = SalesInvoiceScreenState::invoiceNumber();
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        // The number is the millisecond clock without its first six digits: 13 digits leave 7.
        // That tail starts over every 10,000 seconds, a little under three hours.
        QCOMPARE(n.size(), 7);
        const QString first = QString::number(before).mid(6);
        const QString last = QString::number(after).mid(6);
        // The texts are of equal length, so comparing them as strings orders them as numbers.
        QVERIFY(first > last || (first <= n && n <= last)); // the tail may wrap between the two reads
    }

    void resetStartsAFreshCashSale()
    {
        SalesInvoiceScreenState s;
        // Everything up to the reset moves the state away from its starting values, so that each
        // check after it can fail if a value is not put back. A new part of the state needs a line
        // here and a check below.
        s.setCredit(true);
        s.handleCustomerSelection(Registry::find<CustomerController>()->liveCustomer(1));
        s.setPaymentData(PaymentData());
        addLine(s, 3, "100", "1");
        s.toggleDiscountMode();
        s.setDiscountScope(DiscountScope::grand);
        s.editGrandDiscount(QStringLiteral("10"));
        s.toggleMargin();
        s.resetInvoice();
        QCOMPARE(s.paymentType(), QStringLiteral("Cash"));
        QVERIFY(s.cartItems().isEmpty());
        QCOMPARE(s.customerText(), QStringLiteral("Cash Customer"));
        QCOMPARE(s.balanceText(), QStringLiteral("0"));
        QVERIFY(s.customerIdText().isEmpty());
        QVERIFY(!s.paymentData());
        QVERIFY(s.paidText().isEmpty());
        // A reset also restores the discount settings, money off the single line, so the next sale
        // does not inherit a percentage or the grand scope.
        QCOMPARE(s.discountMode(), DiscountMode::amount);
        QCOMPARE(s.discountScope(), DiscountScope::product);
        QCOMPARE(s.grandDiscountText(), QStringLiteral("0"));
        QCOMPARE(s.netAmount(), Money());
        QVERIFY(s.showMargin());
    }
};

// The class with Q_OBJECT is declared in this .cpp, so the code moc generates for it has to be
// included here, after the class, for its slots to be found and run.
DIRU_TEST_MAIN(TestTillState)
#include "tst_tillstate.moc"
