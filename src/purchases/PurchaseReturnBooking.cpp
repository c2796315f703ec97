/*
 * Keeps the entries of one purchase return and books them. The constructor gives every purchased
 * line a zero quantity, the two setters bound what is entered, and subtotal() is summed anew from
 * the items on each call. book() asks refusal() first, then inside one booking checks the stored
 * purchase, posts the supplier and the journal, stores the header and the lines with their stock
 * movements, and marks the purchase returned last. The negated invoice number ties the return's
 * header and lines to the purchase: invoice 15 gives return -15.
 */
#include "purchases/PurchaseReturnBooking.h"

#include "banking/MoneyPostings.h"
#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Registry.h"
#include "parties/PartyPostings.h"
#include "parties/SupplierController.h"
#include "core/Sql.h"
#include "products/InvoiceBooking.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseReturnController.h"
#include "purchases/PurchaseReturnDetailsController.h"

#include <QDate>

#include <cmath>

namespace {

QString returnText(qint64 invoiceNo)
{
    return QStringLiteral("Purchase Return for Invoice #") + QString::number(invoiceNo);
}

// The balance posting gets the net negated while the ledger row holds it as a positive number: for
// a net of 90 the posting is -90, and payment and return_amount are both 90.
Outcome postSupplier(const PurchaseModel& purchase, Money net)
{
    const qint64 id = purchase.SID.value_or(0);
    if (!Registry::find<SupplierController>()->fetchSupplierById(id))
        return {}; // deleted or never downloaded: the return stands without an account
    SupplierLedger row;
    row.sno = UniqueIdGenerator::generate();
    row.ino = purchase.SNO;
    row.branchId = purchase.branchId;
    row.server_id = ServerIdGenerator::generate();
    row.purchase = 0;
    row.payment = net.toDouble();
    row.return_amount = net.toDouble();
    row.payment_type = QStringLiteral("Purchase Return");
    row.description = returnText(purchase.SNO.value_or(0));
    row.date = Constants::dateformate();
    row.time = Constants::timeFormat();
    if (const Result<Money> after = PartyPostings::supplier(id, -net, row); !after)
        return Failure{after.error()};
    return {};
}

Outcome postJournal(const PurchaseModel& purchase, Money net)
{
    // When the charges take the whole subtotal the net is zero: no journal row is written and the
    // step still succeeds.
    if (!(net > Money()))
        return {};
    TransactionModel row;
    row.id = UniqueIdGenerator::generate();
    row.type = QStringLiteral("Return");
    row.entity_type = QStringLiteral("Purchase Return");
    row.entity_name = QStringLiteral("Refund for Purchase #") + QString::number(purchase.SNO.value_or(0));
    row.cash_in = net.toDouble();
    row.cash_out = 0;
    row.date = Constants::dateformate();
    row.branchId = purchase.branchId.value_or(0);
    row.shopId = QString::number(row.branchId);
    row.server_id = ServerIdGenerator::generate();
    return MoneyPostings::journal(row);
}

// The charges are stored under Discount and nothing counts as paid, so the whole net stays as the
// balance: a subtotal of 100 with charges of 10 gives NetAmount 90, Paid 0 and Balance 90.
PurchaseReturnModel header(const PurchaseModel& purchase, Money subtotal, Money charges)
{
    PurchaseReturnModel r;
    r.id = UniqueIdGenerator::generate();
    r.SNO = -purchase.SNO.value_or(0);
    r.SID = purchase.SID;
    r.branchId = purchase.branchId;
    r.SName = purchase.SName;
    r.SOldBalance = purchase.SOldBalance;
    r.Date = QDate::currentDate().toString(Qt::ISODate);
    r.TotalAmount = subtotal.toDouble();
    r.Discount = charges.toDouble();
    r.NetAmount = (subtotal - charges).toDouble();
    r.Paid = 0.0;
    r.Balance = r.NetAmount;
    r.serverId = ServerIdGenerator::generate();
    return r;
}

Outcome addLine(const PurchaseModel& purchase, const PurchaseReturnBooking::Item& item)
{
    PurchaseReturnDetailsModel l;
    l.SNO = UniqueIdGenerator::generate();
    l.ProductID = item.line.ProductID;
    l.ProductName = item.line.ProductName;
    l.UnitPrice = item.line.UnitPrice;
    l.Quantity = item.quantity.toDouble();
    l.Discount = item.line.Discount;
    l.Total = item.total().toDouble();
    // Must equal the SNO that header() gives, since a return's lines are looked up by it.
    l.InvoiceID = -purchase.SNO.value_or(0);
    l.branchId = purchase.branchId;
    l.date = Constants::dateformate();
    l.time = Constants::timeFormat();
    l.serverId = ServerIdGenerator::generate();
    if (const auto added = Registry::find<PurchaseReturnDetailsController>()->addPurchaseDetail(l); !added)
        return Failure{added.error()};
    return {};
}

// The stored product's weight unit (none for a product no longer stored).
WeightUnit unitOf(qint64 productId)
{
    // A failed query is answered with no unit, so it does not stop a return from being opened;
    // total() then prices the line without one.
    try {
        return WeightPricing::unitOf(
            sql::scalar(QStringLiteral("SELECT unit FROM products WHERE id = ? LIMIT 1"), {productId}).toString());
    } catch (const std::exception&) {
        return WeightUnit::none;
    }
}

} // namespace

double PurchaseReturnBooking::Item::limit() const
{
    // A missing or negative purchased quantity counts as 0, so nothing of such a line can be
    // returned.
    return std::max(0.0, line.Quantity.value_or(0.0));
}

Money PurchaseReturnBooking::Item::total() const
{
    return WeightPricing::lineTotal(Money::fromDouble(line.UnitPrice.value_or(0.0)), quantity, weight);
}

PurchaseReturnBooking::PurchaseReturnBooking(PurchaseModel purchase, const QList<PurchaseDetailsModel>& lines)
    : m_purchase(std::move(purchase))
{
    for (const PurchaseDetailsModel& l : lines)
        m_items.append({l, Quantity(), unitOf(l.ProductID.value_or(0))});
}

QString PurchaseReturnBooking::alreadyReturned()
{
    return QStringLiteral("This purchase has already been returned");
}

QString PurchaseReturnBooking::setReturnQuantity(int index, double quantity)
{
    if (index < 0 || index >= m_items.size())
        return {};
    // Comparisons with NaN are false, so it would pass both bounds below; input that is not finite
    // becomes 0 first.
    if (!std::isfinite(quantity))
        quantity = 0;
    Item& item = m_items[index];
    if (quantity > item.limit())
        return QStringLiteral("Cannot return more than purchased quantity");
    if (quantity < 0)
        return QStringLiteral("Return quantity cannot be negative");
    item.quantity = Quantity::fromDouble(quantity).value_or(Quantity()); // a number by now
    return {};
}

// The upper bound is the subtotal at the time of the call, so quantities have to be entered first:
// with none entered, charges of 10 are cut to 0. Lowering a quantity later leaves the charges as
// they are, and refusal() then catches charges that have become too high.
QString PurchaseReturnBooking::setReturnCharges(double charges)
{
    m_charges = Money::fromDouble(std::isfinite(charges) ? charges : 0.0);
    if (m_charges < Money()) {
        m_charges = Money();
        return QStringLiteral("Return charges cannot be negative");
    }
    if (m_charges > subtotal()) {
        m_charges = subtotal();
        return QStringLiteral("Return charges cannot exceed the subtotal");
    }
    return {};
}

Money PurchaseReturnBooking::subtotal() const
{
    Money sum;
    for (const Item& i : m_items)
        sum += i.total();
    return sum;
}

QString PurchaseReturnBooking::refusal() const
{
    // The return is numbered by negating this value, which needs a number above zero: 0 negated is
    // still 0.
    if (!m_purchase.SNO || *m_purchase.SNO <= 0)
        return QStringLiteral("The purchase has no invoice number");
    if (!(subtotal() > Money()))
        return QStringLiteral("Please specify quantities to return");
    if (m_charges < Money() || m_charges > subtotal())
        return QStringLiteral("Return charges cannot exceed the subtotal");
    return {};
}

QString PurchaseReturnBooking::storedRefusal() const
{
    // Reads the purchase from storage, since m_purchase is a copy taken when the return was opened
    // and its mark may be out of date.
    const auto stored = Registry::find<PurchaseController>()->getPurchaseById(invoiceNo());
    if (!stored)
        return QStringLiteral("Purchase not found: #") + QString::number(invoiceNo());
    if (stored->isReturned || returnedAlready(invoiceNo()))
        return alreadyReturned();
    return {};
}

bool PurchaseReturnBooking::returnedAlready(qint64 invoiceNo)
{
    // Either sign is enough. The mark is local only, so a return that came by download shows just
    // as a stored header under the negated number.
    const auto stored = Registry::find<PurchaseController>()->getPurchaseById(invoiceNo);
    return (stored && stored->isReturned)
        || Registry::find<PurchaseReturnController>()->getPurchaseById(-invoiceNo).has_value();
}

Result<qint64> PurchaseReturnBooking::book() const
{
    if (const QString why = refusal(); !why.isEmpty())
        return Failure{why};
    // The first step to fail hands its error back at once, so no later step runs and book()
    // returns that error.
    const Outcome done = Booking::run([&]() -> Outcome {
        if (const QString why = storedRefusal(); !why.isEmpty())
            return Failure{why};
        const Money net = netAmount();
        if (const Outcome posted = postSupplier(m_purchase, net); !posted)
            return posted;
        if (const Outcome posted = postJournal(m_purchase, net); !posted)
            return posted;
        // The header's amounts are those of the lines stored below.
        QList<Item> leaving;
        Money stored;
        // Lines with nothing going back are left out, so they get neither a return line nor a
        // stock movement.
        for (const Item& item : m_items) {
            if (item.quantity <= Quantity())
                continue;
            stored += item.total();
            leaving << item;
        }
        const auto added = Registry::find<PurchaseReturnController>()->addPurchase(header(m_purchase, stored, m_charges));
        if (!added)
            return Failure{added.error()};
        const auto stock = [this](const Item& item) {
            StockPostings::Line out;
            out.productId = item.line.ProductID.value_or(0);
            out.movement = StockPostings::Movement::PurchaseReturn;
            out.quantity = item.quantity;
            out.invoiceNo = invoiceNo();
            out.description = returnText(invoiceNo());
            return out;
        };
        if (const Outcome moved = InvoiceBooking::postLines(
                leaving, stock, [this](const Item& item) { return addLine(m_purchase, item); });
            !moved)
            return moved;
        // book() is const, so the mark goes on a copy and m_purchase keeps its old value; a second
        // call is refused by storedRefusal(), which goes by what is stored.
        PurchaseModel returned = m_purchase;
        returned.isReturned = true;
        return Registry::find<PurchaseController>()->markPurchaseAsReturned(returned);
    });
    if (!done)
        return Failure{done.error()};
    return -invoiceNo();
}
