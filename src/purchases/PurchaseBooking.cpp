/*
 * Turns a purchase snapshot into its stored records: the supplier's account, the purchase header,
 * its lines with stock and journal, and the movements of cash and bank money. book() hands
 * InvoiceBooking a frame with a check and a posting callback; the check only reads, and the
 * callback runs the steps in that order and stops at the first failure. The supplier comes first
 * because the header stores the balance from before the purchase. Signed Money amounts are used
 * throughout, negative for money going out. The snapshot's key marks one purchase, so a repeated
 * booking can be answered from the stored row.
 */
#include "purchases/PurchaseBooking.h"

#include "banking/MoneyPostings.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/InvoiceTotals.h"
#include "core/NumberInput.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "i18n/I18n.h"
#include "parties/PartyPostings.h"
#include "products/InvoiceBooking.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseDetailsController.h"
#include "purchases/PurchaseTable.h"
#include "settings/ShopDetailsController.h"

#include <cmath>

namespace {

// A purchase books its unit price in cents.
Money unitPrice(const InvoiceItem& l)
{
    return Money::fromDouble(l.unitPrice);
}

QString purchaseText(qint64 invoiceNo)
{
    // Describes both the cash-flow and the bank row; invoice 12 gives "12 Purchase Transaction".
    return QString::number(invoiceNo) + QStringLiteral(" Purchase Transaction");
}

QString purchasedText(double quantity, const QString& supplier, qint64 invoiceNo)
{
    return QStringLiteral("Purchased ") + QString::number(quantity, 'f', 2) + QStringLiteral(" from ") + supplier
        + QStringLiteral(" (Invoice #") + QString::number(invoiceNo) + QLatin1Char(')');
}

// No value means that the supplier is missing or deleted, which differs from a balance of 0.
// refusal() relies on that difference and ignores the amount.
std::optional<double> supplierBalance(qint64 id)
{
    const sql::Row r = sql::queryOne(QStringLiteral("SELECT balance FROM suppliers WHERE id = ? AND is_deleted = 0"), {id});
    if (r.isEmpty())
        return std::nullopt;
    return r.value(QStringLiteral("balance")).toDouble();
}

bool liveBank(qint64 id)
{
    return sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM bank_accounts WHERE id = ? AND is_deleted = 0)"), {id})
        .toBool();
}

bool postsToSupplier(const PurchaseSnapshot& s)
{
    // A supplier id of 0 stands for no account: such a credit purchase still gets its header and
    // lines, but no supplier posting.
    return s.isCredit() && s.supplierId != 0;
}

// The change goes back in cash unless it stays with a supplier as credit.
bool changeInCash(const PurchaseSnapshot& s)
{
    // changeToWallet counts only where there is a supplier account to hold the credit. Without
    // one, positive change is treated as cash whatever the flag says.
    return s.change() > Money() && !(postsToSupplier(s) && s.changeToWallet);
}

QString shopId()
{
    const auto& details = Registry::find<ShopDetailsController>()->shopDetails();
    return details && details->id ? *details->id : QStringLiteral("0");
}

// Moves the cash in hand by delta with its cash-flow row; nothing for zero.
Outcome postCash(Money delta, qint64 invoiceNo)
{
    if (delta.isZero())
        return {};
    CashFlowModel row;
    row.id = UniqueIdGenerator::generate();
    row.server_id = ServerIdGenerator::generate();
    row.branchId = Session::instance().branchId();
    row.description = purchaseText(invoiceNo);
    // The sign picks the column and the columns hold positive amounts: a delta of -25.00 is stored
    // as cash_in 0 and cash_out 25.00.
    row.cash_in = delta > Money() ? delta.toDouble() : 0.0;
    row.cash_out = delta < Money() ? (-delta).toDouble() : 0.0;
    row.date = Constants::dateformate();
    row.time = Constants::timeFormat();
    if (const Result<Money> moved = MoneyPostings::cash(delta, row); !moved)
        return Failure{moved.error()};
    return {};
}

// The supplier's account: the stored balance moves by N - P (plus C when the
// change came back in cash) and the "Purchase" row records it, numbered with
// the purchase's own id (rowId): the purchase finds its row by it, where its
// invoice number may be another purchase's too. B0.
Result<Money> postSupplier(const PurchaseSnapshot& s, Money net, qint64 invoiceNo, qint64 rowId)
{
    const Money paid = s.paid();
    // With net 80.00, paid 100.00 and change 20.00, change returned in cash gives 80 - 100 + 20 =
    // 0, so the balance stays put. Left with the supplier it gives -20.00. The row below records
    // payment 100.00 and return_amount 20.00 in both cases.
    const Money delta = changeInCash(s) ? net - paid + s.change() : net - paid;
    SupplierLedger row;
    row.sno = rowId;
    row.ino = invoiceNo;
    row.branchId = Session::instance().branchId();
    row.server_id = ServerIdGenerator::generate();
    row.purchase = net.toDouble();
    row.payment = paid.toDouble();
    row.return_amount = paid > net ? (paid - net).toDouble() : 0.0;
    row.payment_type = QStringLiteral("Purchase");
    row.date = Constants::dateformate();
    row.time = Constants::timeFormat();
    const Result<Money> after = PartyPostings::supplier(s.supplierId, delta, row);
    if (!after)
        return after;
    // Works back to the balance before the purchase from the posting's own result: 150.00 after a
    // delta of 30.00 means 120.00 before. The caller needs that figure for the header and the
    // receipt.
    return *after - delta;
}

Outcome addHeader(const PurchaseSnapshot& s, qint64 invoiceNo, double before, Money net, qint64 rowId)
{
    PurchaseModel p;
    p.id = rowId;
    // The booking key is stored as the server id, which ties the row to its snapshot.
    p.serverId = s.key;
    p.SNO = invoiceNo;
    p.SID = s.supplierId;
    p.SName = s.supplierName;
    p.SOldBalance = before;
    p.TotalAmount = net.toDouble();
    p.Discount = 0.0;
    p.NetAmount = net.toDouble();
    p.Paid = s.paid().toDouble();
    // Added up in Money, so the cents are exact: 120.00 before, 80.00 net and 50.00 paid give
    // 150.00. Without a supplier posting the balance before is 0.
    p.Balance = (Money::fromDouble(before) + net - s.paid()).toDouble();
    p.Date = Constants::dateformate();
    if (const auto added = Registry::find<PurchaseController>()->addPurchase(p); !added)
        return Failure{added.error()};
    return {};
}

Outcome addDetail(const InvoiceItem& l, const QString& supplier, qint64 invoiceNo)
{
    PurchaseDetailsModel d;
    d.ProductID = l.productId;
    d.ProductName = l.description;
    // Goes through Money like the stock posting, so the stored line and the product carry the same
    // rounded price.
    d.UnitPrice = unitPrice(l).toDouble();
    d.Quantity = l.quantity.toDouble();
    d.Discount = l.discount;
    d.Total = l.total.toDouble();
    d.Margin = l.margin.toDouble();
    d.name = supplier;
    // The line refers to the purchase by its invoice number, not by the header's row id.
    d.InvoiceID = invoiceNo;
    d.date = Constants::dateformate();
    d.time = Constants::timeFormat();
    if (const auto added = Registry::find<PurchaseDetailsController>()->addPurchaseDetail(d); !added)
        return Failure{added.error()};
    return {};
}

// Writes one row per purchase line with the line total as cash_out, for credit purchases as well
// as cash ones. The journal row is separate from the till, which postCash moves.
Outcome addJournal(const InvoiceItem& l)
{
    TransactionModel row;
    row.id = UniqueIdGenerator::generate();
    row.type = QStringLiteral("Purchase");
    row.entity_type = QStringLiteral("Purchase");
    row.entity_name = l.description;
    row.cash_out = l.total.toDouble();
    row.date = Constants::dateformate();
    row.shopId = shopId();
    row.branchId = Session::instance().branchId();
    row.server_id = ServerIdGenerator::generate();
    return MoneyPostings::journal(row);
}

// Per line: stock and prices with the product ledger row, the purchase line,
// the journal row and, for a cash purchase, the line total out of the till.
Outcome postLines(const PurchaseSnapshot& s, qint64 invoiceNo)
{
    // Builds the stock movement for one line. The inner variable named stock hides the lambda of
    // the same name.
    const auto stock = [&](const InvoiceItem& l) {
        StockPostings::Line stock;
        stock.productId = l.productId;
        stock.movement = StockPostings::Movement::Purchase;
        stock.quantity = l.quantity;
        stock.invoiceNo = invoiceNo;
        stock.description = purchasedText(l.quantity.toDouble(), s.supplierName, invoiceNo);
        stock.prices.purchasePrice = unitPrice(l).toDouble();
        stock.prices.salePrice = l.salePrice.toDouble();
        // The margin is taken from the rounded price: a sale price of 12.00 and a unit price of
        // 10.00 give 2.00. It is negative when the product sells below cost.
        stock.prices.setmargin = (l.salePrice - unitPrice(l)).toDouble();
        return stock;
    };
    return InvoiceBooking::postLines(s.items, stock, [&](const InvoiceItem& l) -> Outcome {
        if (const Outcome added = addDetail(l, s.supplierName, invoiceNo); !added)
            return added;
        if (const Outcome added = addJournal(l); !added)
            return added;
        // Together the lines take out cashOut(), what a cash purchase stores as paid.
        return s.isCredit() ? Outcome() : postCash(-l.total, invoiceNo);
    });
}

// A credit purchase's payment: "Cash" out of the till, "Bank Transfer" out of
// the bank; change handed back in cash returns to the till. A cheque itself
// moves no money here.
Outcome postPayment(const PurchaseSnapshot& s, qint64 invoiceNo)
{
    // A cash purchase has already paid line by line in postLines; going on here would take the
    // money out twice.
    if (!s.isCredit())
        return {};
    const bool byCash = s.paymentMethod == QLatin1String("Cash");
    Money cash = byCash ? -s.paid() : Money();
    // Nothing paid means no bank row. refusal() demands a live bank account under this same
    // condition, and the dereference of bankAccountId below depends on it, so the two must change
    // together.
    if (s.byBankTransfer() && !s.paid().isZero()) {
        BankLedgerModel row;
        row.id = UniqueIdGenerator::generate();
        row.server_id = ServerIdGenerator::generate();
        row.branchId = Session::instance().branchId();
        row.transaction_type = QStringLiteral("Bank Transfer");
        row.amount = (-s.paid()).toDouble();
        row.description = purchaseText(invoiceNo);
        row.transaction_date = Constants::dateformate();
        row.transaction_time = Constants::timeFormat();
        if (const Result<Money> moved = MoneyPostings::bank(*s.bankAccountId, -s.paid(), row); !moved)
            return Failure{moved.error()};
    }
    // Change the supplier hands back in notes enters the drawer however the purchase was paid.
    if (changeInCash(s))
        cash += s.change();
    // Payment and change are netted into one cash row: 100.00 paid in cash with 20.00 back posts
    // -80.00. For a bank transfer the bank loses 100.00 and the till gains 20.00.
    return postCash(cash, invoiceNo);
}

} // namespace

PurchaseSnapshot PurchaseSnapshot::make()
{
    PurchaseSnapshot s;
    // The key is made with the snapshot and not at booking time, so trying the same snapshot again
    // presents the same key.
    s.key = ServerIdGenerator::generate();
    return s;
}

Money PurchaseSnapshot::net() const
{
    // Worked out from the items on each call, so it follows later edits to the cart.
    return InvoiceTotals::of(items).net();
}

Money PurchaseSnapshot::cashOut() const
{
    return InvoiceTotals::of(items).gross;
}

Money PurchaseSnapshot::paid() const
{
    // For a cash purchase paidAmount is ignored: it counts as paid in full with the sum its lines
    // take from the till.
    return isCredit() ? paidAmount : cashOut();
}

bool PurchaseSnapshot::asksChange() const
{
    // The question arises only where the answer matters, that is where changeInCash() would look
    // at changeToWallet.
    return postsToSupplier(*this) && change() > Money();
}

namespace PurchaseBooking {

bool knowsProduct(const InvoiceItem& l)
{
    // An id of 0 or below is turned down without a query.
    return l.productId > 0
        && sql::scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM products WHERE id = ?)"), {l.productId}).toBool();
}

// Returns the first reason against a line, or an empty string when it can be booked. The order
// matters, as later checks count on earlier ones.
QString lineRefusal(const InvoiceItem& l)
{
    const QString name = l.name();
    if (!knowsProduct(l))
        return QStringLiteral("Choose a product from the list: ") + name;
    if (l.quantity <= Quantity())
        return tk("quantity_not_above_zero") + name;
    // Has to come before any use of unitPrice(), which converts the number to cents.
    if (!std::isfinite(l.unitPrice)) // its cents would read as 0
        return tk("price_not_number") + name;
    // Zero passes, so goods received free of charge can be booked.
    if (unitPrice(l) < Money() || l.salePrice < Money())
        return tk("price_cant_be_negative") + name;
    if (const QString why = InvoiceBooking::totalRefusal(l); !why.isEmpty())
        return why;
    if (const QString why = InvoiceBooking::discountRefusal(l); !why.isEmpty())
        return why;
    for (const Money m : {unitPrice(l), l.salePrice})
        if (const QString why = NumberInput::refusal(m, name); !why.isEmpty())
            return why;
    return {};
}

// Checks the whole purchase without writing anything and returns the first reason found, empty
// when there is none. Session and cart come first, then the lines, then the totals built from
// them, and last the accounts the money would touch.
QString refusal(const PurchaseSnapshot& s)
{
    if (!Session::instance().signedIn())
        return QStringLiteral("No signed-in user");
    if (s.items.isEmpty())
        return QStringLiteral("The cart is empty");
    for (const InvoiceItem& l : s.items)
        if (const QString why = lineRefusal(l); !why.isEmpty())
            return why;
    if (const QString why = NumberInput::refusal(s.net(), QStringLiteral("Net amount")); !why.isEmpty())
        return why;
    if (const QString why = NumberInput::refusal(s.paid(), QStringLiteral("Paid")); !why.isEmpty())
        return why;
    // The supplier must exist only if an account is to be posted; otherwise a purchase passes with
    // just a name.
    if (postsToSupplier(s) && !supplierBalance(s.supplierId))
        return QStringLiteral("Supplier not found: ") + s.supplierName;
    // A transfer with nothing paid needs no account, matching postPayment.
    if (s.byBankTransfer() && !s.paid().isZero()) {
        if (!s.bankAccountId)
            return QStringLiteral("Choose the bank account the transfer was paid from");
        if (!liveBank(*s.bankAccountId))
            return QStringLiteral("Bank account not found: ") + QString::number(*s.bankAccountId);
    }
    return {};
}

Result<PurchaseReceipt> book(const PurchaseSnapshot& purchase)
{
    // Works on a copy, because a missing key is filled in on the next line and the caller's
    // snapshot is const.
    PurchaseSnapshot s = purchase;
    s.key = InvoiceBooking::keyOr(s.key);
    PurchaseReceipt receipt;
    receipt.serverId = s.key;
    // The column list must include the names read from booked->stored below. The callbacks hold s
    // and receipt by reference, which is sound as long as the frame is used within this function.
    InvoiceBooking::Frame frame{s.key, PurchaseTable::purchases(), QStringLiteral("SNO, SOldBalance, NetAmount"),
                                s.invoiceNo, InvoiceNumberAllocator::forPurchases(), [&] { return refusal(s); }};
    frame.post =
        [&](qint64 invoiceNo) -> Outcome {
            receipt.invoiceNo = invoiceNo;
            const Money net = s.net();
            receipt.netAmount = net.toDouble();
            // One id serves both the supplier's ledger row and the purchase header, so it is made
            // before either is written.
            const qint64 rowId = UniqueIdGenerator::generate();
            // Without a supplier posting, previousBalance keeps the receipt's initial value, and
            // the header stores that.
            if (postsToSupplier(s)) {
                const Result<Money> before = postSupplier(s, net, receipt.invoiceNo, rowId);
                if (!before)
                    return Failure{before.error()};
                receipt.previousBalance = before->toDouble();
            }
            if (const Outcome added = addHeader(s, receipt.invoiceNo, receipt.previousBalance, net, rowId); !added)
                return added;
            if (const Outcome posted = postLines(s, receipt.invoiceNo); !posted)
                return posted;
            return postPayment(s, receipt.invoiceNo);
        };
    const Result<InvoiceBooking::Booked> booked = InvoiceBooking::book(frame);
    if (!booked)
        return Failure{booked.error()};
    receipt.invoiceNo = booked->invoiceNo;
    // For a purchase booked earlier, the balance and net come from the stored row, so the receipt
    // repeats what was booked then and not what the snapshot would give now.
    if (booked->alreadyBooked) {
        receipt.previousBalance = booked->stored.value(QStringLiteral("SOldBalance")).toDouble();
        receipt.netAmount = booked->stored.value(QStringLiteral("NetAmount")).toDouble();
        receipt.alreadyBooked = true;
    }
    return receipt;
}

} // namespace PurchaseBooking
