#include "sales/SaleBooking.h"

#include "banking/MoneyPostings.h"
#include "banking/PaymentData.h"
#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Fields.h"
#include "core/Ids.h"
#include "core/Log.h"
#include "core/Money.h"
#include "core/NumberInput.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "parties/PartyPostings.h"
#include "products/StockPostings.h"
#include "core/InvoiceNumberAllocator.h"
#include "sales/SalePostings.h"
#include "sales/SalesController.h"

namespace {

struct CartLine {
    qint64 productId = 0;
    double quantity = 0;
    QString description;
    double unitPrice = 0;
    Money discount;
    Money total;
    Money margin;
};

CartLine readLine(const QVariantMap& m)
{
    CartLine l;
    l.productId = Fields::toInt64(m.value(QStringLiteral("productId")), 0);
    l.quantity = Quantity::round(Fields::toDouble(m.value(QStringLiteral("quantity")), 0.0));
    l.description = Fields::toText(m.value(QStringLiteral("description")), QString());
    l.unitPrice = Fields::toDouble(m.value(QStringLiteral("unitPrice")), 0.0);
    l.discount = Money::fromDouble(Fields::toDouble(m.value(QStringLiteral("discountValue")), 0.0));
    l.total = Money::fromDouble(Fields::toDouble(m.value(QStringLiteral("total")), 0.0));
    l.margin = Money::fromDouble(Fields::toDouble(m.value(QStringLiteral("margin")), 0.0));
    return l;
}

QString saleText(qint64 invoiceNo)
{
    return QString::number(invoiceNo) + QStringLiteral(" Sale Transaction");
}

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
    const Result<double> after = PartyPostings::customer(s.customerId, delta.toDouble(), row);
    if (!after)
        return Failure{after.error()};
    return std::pair{(Money::fromDouble(*after) - delta).toDouble(), *after};
}

// Where the money of the sale went: a cash sale's net amount into the cash in
// hand; a credit sale's Paid into the cash in hand ("Cash") or the bank
// ("Bank Transfer"), change handed back in cash out of the cash in hand.
Outcome postMoney(const SaleSnapshot& s, const Amounts& a, qint64 invoiceNo)
{
    if (!s.isCredit())
        return SalePostings::cash(a.net, saleText(invoiceNo), s.key);
    const bool byCash = s.paymentMethod == QLatin1String("Cash");
    Money cash = byCash ? a.paid : Money();
    if (s.byBankTransfer() && !a.paid.isZero()) {
        BankLedgerModel row;
        row.id = UniqueIdGenerator::generate();
        row.branchId = Session::instance().branchId();
        row.transaction_type = QStringLiteral("Bank Transfer");
        row.amount = a.paid.toDouble();
        row.description = saleText(invoiceNo);
        row.transaction_date = Constants::dateformate();
        row.transaction_time = Constants::timeFormat();
        const Result<double> moved = MoneyPostings::bank(*s.bankAccountId, a.paid.toDouble(), row);
        if (!moved)
            return Failure{moved.error()};
    }
    // Change handed back in notes leaves the drawer however the sale was paid.
    if (a.change() > Money() && !s.changeToWallet)
        cash -= a.change();
    return SalePostings::cash(cash, saleText(invoiceNo), s.key);
}

Outcome postLines(const SaleSnapshot& s, const QList<CartLine>& lines, qint64 invoiceNo)
{
    auto* details = Registry::find<SalesDetailsController>();
    StockPostings::Batch stockBatch(*Registry::find<ProductsController>());
    for (const CartLine& l : lines) {
        StockPostings::Line stock;
        stock.productId = l.productId;
        stock.movement = StockPostings::Movement::Sale;
        stock.quantity = l.quantity;
        stock.invoiceNo = invoiceNo;
        stock.description = SalePostings::soldText(l.quantity, s.customerName, invoiceNo);
        stock.margin = l.margin.toDouble();
        if (const Outcome moved = stockBatch.post(stock); !moved)
            return moved;
        SalesDetailsModel line;
        line.ProductID = l.productId;
        line.ProductName = l.description;
        line.UnitPrice = l.unitPrice;
        line.Quantity = l.quantity;
        line.Discount = l.discount.toDouble();
        line.Total = l.total.toDouble();
        line.Margin = l.margin.toDouble();
        line.name = s.customerName;
        line.InvoiceID = invoiceNo;
        line.date = Constants::dateformate();
        line.time = Constants::timeFormat();
        if (const auto added = details->addSaleDetail(line); !added)
            return Failure{added.error()};
    }
    stockBatch.done();
    return {};
}

} // namespace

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
    const Money net = Money::fromDouble(s.netAmount);
    const Money paid = Money::fromDouble(s.paidAmount);
    if (const QString why = NumberInput::refusal(net, QStringLiteral("Net amount")); !why.isEmpty())
        return why;
    if (const QString why = NumberInput::refusal(paid, QStringLiteral("Paid")); !why.isEmpty())
        return why;
    if (s.isCredit() && s.customerId == 0)
        return QStringLiteral("Choose a customer for a credit sale");
    if (!s.isCredit() && s.customerId == 0 && paid < net)
        return QStringLiteral("Paid is less than the net total; a walk-in customer has no account for the rest");
    if (s.byBankTransfer() && !paid.isZero() && !s.bankAccountId)
        return QStringLiteral("Choose the bank account the transfer was paid into");
    if (s.isCredit() && !SalePostings::customerBalance(s.customerId))
        return QStringLiteral("Customer not found: ") + QString::number(s.customerId);
    for (const QVariantMap& item : s.items) {
        const CartLine l = readLine(item);
        const QString name = l.description.isEmpty() ? QString::number(l.productId) : l.description;
        if (!SalePostings::productExists(l.productId))
            return QStringLiteral("Unknown product: ") + name;
        if (const QString why = lineRefusal(item); !why.isEmpty())
            return why;
        for (const Money m : {l.total, l.discount})
            if (const QString why = NumberInput::refusal(m, name); !why.isEmpty())
                return why;
    }
    return {};
}

QString lineRefusal(const QVariantMap& item)
{
    const CartLine l = readLine(item);
    const QString name = l.description.isEmpty() ? QString::number(l.productId) : l.description;
    if (l.quantity <= 0)
        return QStringLiteral("The quantity must be above 0: ") + name;
    if (l.discount < Money())
        return QStringLiteral("A discount can't be negative: ") + name;
    return {};
}

Result<SaleReceipt> book(const SaleSnapshot& sale)
{
    SaleSnapshot s = sale;
    if (s.key.isEmpty())
        s.key = ServerIdGenerator::generate();
    SaleReceipt receipt;
    receipt.serverId = s.key;
    const Outcome done = Booking::run(
        [&]() -> Outcome {
            // Refused inside the booking too: nothing can change between the check and the writes.
            if (const QString why = refusal(s); !why.isEmpty())
                return Failure{why};
            const sql::Row booked = sql::queryOne(QStringLiteral("SELECT SNO FROM sales WHERE server_id = ?"), {s.key});
            if (!booked.isEmpty()) {
                receipt.invoiceNo = booked.value(QStringLiteral("SNO")).toLongLong();
                receipt.alreadyBooked = true;
                return {};
            }
            bool isNumber = false;
            qint64 candidate = s.invoiceNo.toLongLong(&isNumber);
            if (!isNumber)
                candidate = InvoiceNumberAllocator::clockTail();
            receipt.invoiceNo = InvoiceNumberAllocator::forSales().allocate(candidate);

            QList<CartLine> lines;
            Amounts a;
            for (const QVariantMap& item : s.items) {
                lines.append(readLine(item));
                a.gross += lines.last().total;
                a.lineDiscounts += lines.last().discount;
            }
            a.net = Money::fromDouble(s.netAmount);
            a.paid = Money::fromDouble(s.paidAmount);

            double before = 0;
            double after = 0;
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
            header.Discount = a.grandDiscount().toDouble();
            header.NetAmount = a.net.toDouble();
            header.Paid = a.paid.toDouble();
            header.Balance = s.customerId != 0 ? after : 0.0;
            header.date = Constants::dateformate();
            header.server_id = s.key;
            if (const auto added = Registry::find<SalesController>()->addSale(header); !added)
                return Failure{added.error()};
            if (const Outcome posted = postLines(s, lines, receipt.invoiceNo); !posted)
                return posted;
            return postMoney(s, a, receipt.invoiceNo);
        });
    if (!done)
        return Failure{done.error()};
    return receipt;
}

} // namespace SaleBooking
