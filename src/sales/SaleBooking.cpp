/*
 * Checks a sale and books it through InvoiceBooking, which gets the key, the number source, the
 * check and a posting step. That step turns the snapshot into one set of Amounts and works in a
 * fixed order: the customer's account, the sales header, the lines, the money. The account comes
 * first because the header stores the balance before and after it. A failure is handed straight
 * back, so the steps behind it don't run.
 */
#include "sales/SaleBooking.h"

#include "banking/MoneyPostings.h"
#include "banking/PaymentData.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/NumberInput.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "i18n/I18n.h"
#include "parties/PartyPostings.h"
#include "core/InvoiceTotals.h"
#include "products/InvoiceBooking.h"
#include "sales/SalePostings.h"
#include "sales/SaleTable.h"
#include "sales/SalesController.h"

#include <cmath>

namespace {

QString saleText(qint64 invoiceNo)
{
    return QString::number(invoiceNo) + QStringLiteral(" Sale Transaction");
}

// The sums that the posting steps share. With gross 100, line discounts 10 and net 85, the grand
// discount is 5. Paid 90 makes the change 5; paid 60 makes it -25, money still owed.
struct Amounts {
    Money gross;
    Money lineDiscounts;
    Money net;
    Money paid;
    Money change() const { return paid - net; }
    Money grandDiscount() const { return gross - lineDiscounts - net; }
};

// The customer's side of a credit sale: the balance moves by what stays owed
// and the "Sale" row records it. The balance before and after.
Result<std::pair<double, double>> postCustomer(const SaleSnapshot& s, const Amounts& a, qint64 invoiceNo)
{
    // True in the two cases that move the balance: money still owed, or change kept on the
    // account. Net 100 with 60 paid gives a delta of 40; 150 paid and kept gives -50; 150 with the
    // change handed back gives 0, as -50 and 50 cancel.
    const bool wallet = a.change() < Money() || (a.change() > Money() && s.changeToWallet);
    const Money delta = wallet ? a.net - a.paid : a.net - a.paid + a.change();
    CustomerLedgerModel row;
    row.sno = UniqueIdGenerator::generate();
    row.ino = invoiceNo;
    row.branchId = Session::instance().branchId();
    row.server_id = s.key;
    row.sales = a.net.toDouble();
    row.payment = a.paid.toDouble();
    row.return_amount = wallet && a.paid > a.net ? (a.paid - a.net).toDouble() : 0.0;
    row.payment_type = QStringLiteral("Sale");
    row.description = wallet ? QStringLiteral("Change added to wallet") : QStringLiteral("Change returned as cash");
    row.date = Constants::dateformate();
    row.time = Constants::timeFormat();
    const Result<Money> after = PartyPostings::customer(s.customerId, delta, row);
    if (!after)
        return Failure{after.error()};
    // The balance before is worked back from the one the posting returned, so the pair fits that
    // posting without a separate read.
    return std::pair{(*after - delta).toDouble(), after->toDouble()};
}

// Where the money of the sale went: a cash sale's net amount into the cash in
// hand; a credit sale's Paid into the cash in hand ("Cash") or the bank
// ("Bank Transfer"), change handed back in cash out of the cash in hand.
Outcome postMoney(const SaleSnapshot& s, const Amounts& a, qint64 invoiceNo)
{
    // Posts the net, not Paid, because the change goes back out: 100 handed over for a net of 80
    // leaves 80.
    if (!s.isCredit())
        return SalePostings::cash(a.net, saleText(invoiceNo), s.key);
    const bool byCash = s.paymentMethod == QLatin1String("Cash");
    // Starts at 0 for a transfer, so change in notes turns the posting negative: 150 transferred
    // for a net of 100 posts -50. Paid in cash, the same sale posts 150 - 50 = 100.
    Money cash = byCash ? a.paid : Money();
    // refusal() insists on an account when a transfer has a paid amount, so bankAccountId can be
    // dereferenced here. A transfer of 0 needs no account and writes no bank row.
    if (s.byBankTransfer() && !a.paid.isZero()) {
        BankLedgerModel row;
        row.id = UniqueIdGenerator::generate();
        row.branchId = Session::instance().branchId();
        row.transaction_type = QStringLiteral("Bank Transfer");
        row.amount = a.paid.toDouble();
        row.description = saleText(invoiceNo);
        row.transaction_date = Constants::dateformate();
        row.transaction_time = Constants::timeFormat();
        const Result<Money> moved = MoneyPostings::bank(*s.bankAccountId, a.paid, row);
        if (!moved)
            return Failure{moved.error()};
    }
    // Change handed back in notes leaves the drawer however the sale was paid.
    if (a.change() > Money() && !s.changeToWallet)
        cash -= a.change();
    return SalePostings::cash(cash, saleText(invoiceNo), s.key);
}

// Builds a cart line's stock movement and its detail row from the same InvoiceItem and leaves the
// walk over the lines to InvoiceBooking. The lambdas capture by reference, so they must not
// outlive this call.
Outcome postLines(const SaleSnapshot& s, qint64 invoiceNo)
{
    auto* details = Registry::find<SalesDetailsController>();
    const auto stock = [&](const InvoiceItem& l) {
        StockPostings::Line stock;
        stock.productId = l.productId;
        stock.movement = StockPostings::Movement::Sale;
        stock.quantity = l.quantity;
        stock.invoiceNo = invoiceNo;
        stock.description = SalePostings::soldText(l.quantity.toDouble(), s.customerName, invoiceNo);
        stock.margin = l.margin;
        return stock;
    };
    return InvoiceBooking::postLines(s.items, stock, [&](const InvoiceItem& l) -> Outcome {
        SalesDetailsModel line;
        line.ProductID = l.productId;
        line.ProductName = l.description;
        line.UnitPrice = l.unitPrice;
        line.Quantity = l.quantity.toDouble();
        line.Discount = l.discountValue.toDouble();
        line.Total = l.total.toDouble();
        line.Margin = l.margin.toDouble();
        line.name = s.customerName;
        line.InvoiceID = invoiceNo;
        line.date = Constants::dateformate();
        line.time = Constants::timeFormat();
        if (const auto added = details->addSaleDetail(line); !added)
            return Failure{added.error()};
        return {};
    });
}

} // namespace

// The key is made with the snapshot and not at booking, so a second submission carries the same
// one.
SaleSnapshot SaleSnapshot::make()
{
    SaleSnapshot s;
    s.key = ServerIdGenerator::generate();
    return s;
}

namespace SaleBooking {

QString refusal(const SaleSnapshot& s)
{
    if (const QString why = SalePostings::needsUser(); !why.isEmpty())
        return why;
    if (s.items.isEmpty())
        return QStringLiteral("The cart is empty");
    const Money net = s.netAmount;
    const Money paid = s.paidAmount;
    if (const QString why = NumberInput::refusal(net, QStringLiteral("Net amount")); !why.isEmpty())
        return why;
    if (const QString why = NumberInput::refusal(paid, QStringLiteral("Paid")); !why.isEmpty())
        return why;
    // Comes before the balance lookup, so a missing choice isn't reported as customer 0 not found.
    if (s.isCredit() && s.customerId == 0)
        return QStringLiteral("Choose a customer for a credit sale");
    if (!s.isCredit() && s.customerId == 0 && paid < net)
        return QStringLiteral("Paid is less than the net total; a walk-in customer has no account for the rest");
    if (s.byBankTransfer() && !paid.isZero() && !s.bankAccountId)
        return QStringLiteral("Choose the bank account the transfer was paid into");
    if (s.isCredit() && !SalePostings::customerBalance(s.customerId))
        return QStringLiteral("Customer not found: ") + QString::number(s.customerId);
    for (const InvoiceItem& l : s.items) {
        if (!SalePostings::productExists(l.productId))
            return QStringLiteral("Unknown product: ") + l.name();
        if (const QString why = lineRefusal(l); !why.isEmpty())
            return why;
        for (const Money m : {l.total, l.discountValue})
            if (const QString why = NumberInput::refusal(m, l.name()); !why.isEmpty())
                return why;
    }
    // Checked after the lines, so a faulty line is named before the sum it spoils. A net of
    // exactly 0 passes.
    if (net < Money())
        return tk("net_below_zero");
    return {};
}

QString lineRefusal(const InvoiceItem& l)
{
    if (l.quantity <= Quantity())
        return tk("quantity_not_above_zero") + l.name();
    // Must stay beside the test for negative prices: NaN < 0 is false, so that test alone would
    // let NaN through.
    if (!std::isfinite(l.unitPrice))
        return tk("price_not_number") + l.name();
    if (l.unitPrice < 0)
        return tk("price_cant_be_negative") + l.name();
    if (const QString why = InvoiceBooking::totalRefusal(l); !why.isEmpty())
        return why;
    return InvoiceBooking::discountRefusal(l);
}

Result<SaleReceipt> book(const SaleSnapshot& sale)
{
    SaleSnapshot s = sale;
    s.key = InvoiceBooking::keyOr(s.key);
    SaleReceipt receipt;
    receipt.serverId = s.key;
    InvoiceBooking::Frame frame{s.key, SaleTable::sales(), QStringLiteral("SNO"), s.invoiceNo,
                                InvoiceNumberAllocator::forSales(), [&] { return refusal(s); }};
    // The invoice number is known only once this runs, so the rows that store it are built inside.
    // It uses s and receipt by reference; both live until InvoiceBooking::book has returned.
    frame.post =
        [&](qint64 invoiceNo) -> Outcome {
            receipt.invoiceNo = invoiceNo;
            Amounts a;
            const InvoiceTotals lines = InvoiceTotals::of(s.items);
            a.gross = lines.gross;
            a.lineDiscounts = lines.discounts;
            a.net = s.netAmount;
            a.paid = s.paidAmount;

            double before = 0;
            double after = 0;
            // A credit sale moves the balance, so both figures come from that posting. A cash sale
            // for a known customer leaves the account alone: both are the current balance, or 0 if
            // there is none to read. A walk-in customer keeps 0.
            if (s.isCredit()) {
                const auto balances = postCustomer(s, a, receipt.invoiceNo);
                if (!balances)
                    return Failure{balances.error()};
                std::tie(before, after) = *balances;
            } else if (s.customerId != 0) {
                before = after = SalePostings::customerBalance(s.customerId).value_or(0.0);
            }
            SalesModel header;
            header.SNO = receipt.invoiceNo;
            header.CID = s.customerId;
            header.CName = s.customerName;
            header.COldBalance = before;
            header.TotalAmount = a.gross.toDouble();
            // The grand discount only; line discounts are stored in the detail rows.
            header.Discount = a.grandDiscount().toDouble();
            header.NetAmount = a.net.toDouble();
            header.Paid = a.paid.toDouble();
            header.Balance = s.customerId != 0 ? after : 0.0;
            header.date = Constants::dateformate();
            header.server_id = s.key;
            if (const auto added = Registry::find<SalesController>()->addSale(header); !added)
                return Failure{added.error()};
            if (const Outcome posted = postLines(s, receipt.invoiceNo); !posted)
                return posted;
            return postMoney(s, a, receipt.invoiceNo);
        };
    const Result<InvoiceBooking::Booked> booked = InvoiceBooking::book(frame);
    if (!booked)
        return Failure{booked.error()};
    receipt.invoiceNo = booked->invoiceNo;
    receipt.alreadyBooked = booked->alreadyBooked;
    return receipt;
}

} // namespace SaleBooking
