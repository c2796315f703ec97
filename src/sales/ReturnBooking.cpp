/*
 * Books the return of a sale's goods, with or without new goods taken in exchange. A booking
 * starts as a full return and is adjusted by quantities and new items; totals then spreads the
 * sale's net amount over its lines to find each refund. book runs in one Booking::run: it checks
 * refusal, settles the balance on the account or in cash, writes the return record and its lines,
 * then the exchange and its lines if there are new items, and marks the sale returned last. Any
 * failing step ends the run with its error.
 */
#include "sales/ReturnBooking.h"

#include "banking/MoneyPostings.h"
#include "core/Booking.h"
#include "core/Constants.h"
#include "core/Ids.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "i18n/I18n.h"
#include "parties/PartyPostings.h"
#include "products/ProductsModel.h"
#include "products/InvoiceBooking.h"
#include "products/WeightPricing.h"
#include "core/InvoiceNumberAllocator.h"
#include "sales/SalePostings.h"
#include "sales/SalesController.h"
#include "sales/SalesReturnController.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace {

QString returnText(qint64 invoiceNo)
{
    return QStringLiteral("Sale Return for Invoice #") + QString::number(invoiceNo);
}

// Settles D in cash for a sale without an account: the cash in hand moves by D
// once, with the journal row that says why.
Outcome settleInCash(Money due, qint64 invoiceNo)
{
    // An even exchange moves no cash and writes no journal row.
    if (due.isZero())
        return {};
    // The sign of due picks the direction: below zero the shop pays the customer, above zero the
    // customer pays the shop.
    const bool refund = due < Money();
    TransactionModel row;
    row.id = UniqueIdGenerator::generate();
    row.type = refund ? QStringLiteral("Return") : QStringLiteral("Sale");
    row.entity_type = refund ? QStringLiteral("Sale Return") : QStringLiteral("Exchange Payment");
    row.entity_name = (refund ? QStringLiteral("Refund for Invoice #") : QStringLiteral("Payment for exchange on Invoice #"))
        + QString::number(invoiceNo);
    // One side is always 0.0: a due of -18.00 gives cash_out 18.00, a due of 12.00 gives cash_in
    // 12.00.
    row.cash_in = refund ? 0.0 : due.toDouble();
    row.cash_out = refund ? (-due).toDouble() : 0.0;
    row.date = Constants::dateformate();
    row.branchId = Session::instance().branchId();
    row.shopId = QString::number(row.branchId);
    row.server_id = ServerIdGenerator::generate();
    // A journal row that fails stops here, before the cash in hand is moved.
    if (const Outcome added = MoneyPostings::journal(row); !added)
        return added;
    // due keeps its sign, so this one call covers both directions.
    return SalePostings::cash(due, row.entity_name, {});
}

// Settles D on the customer's account; the balance just before it, read
// inside the booking.
Result<Money> settleOnAccount(const SalesModel& sale, Money due, Money refund)
{
    CustomerLedgerModel row;
    row.sno = UniqueIdGenerator::generate();
    row.ino = sale.SNO;
    row.branchId = Session::instance().branchId();
    // sales takes the signed due, while payment and return_amount take the refund alone. In a
    // plain return with no new items the refund is the whole settlement.
    row.sales = due.toDouble();
    row.payment = refund.toDouble();
    row.return_amount = refund.toDouble();
    row.payment_type = QStringLiteral("Sale Return");
    row.description = returnText(sale.SNO.value_or(0));
    row.date = Constants::dateformate();
    row.time = Constants::timeFormat();
    // CID is read without a check: book calls this only for a sale whose CID is set and not 0.
    const Result<Money> after = PartyPostings::customer(*sale.CID, due, row);
    if (!after)
        return Failure{after.error()};
    // The posting gives the balance after it, so taking due off again gives the one before: 82.00
    // after a due of -18.00 was 100.00.
    return *after - due;
}

// The fields that a return and an exchange record share. Paid is set by the caller, and an
// exchange also replaces COldBalance and sets Balance.
SalesReturnModel record(const SalesModel& sale, qint64 number, Money total)
{
    SalesReturnModel r;
    r.SNO = number;
    r.CID = sale.CID;
    r.CName = sale.CName;
    r.COldBalance = sale.COldBalance;
    r.TotalAmount = total.toDouble();
    r.NetAmount = total.toDouble();
    r.date = Constants::dateformate();
    return r;
}

// A return or exchange line and the stock it moves.
struct LineEntry {
    SalesReturnDetailsModel line;
    StockPostings::Line stock;
};

// margin: the product ledger's share of the line's margin (negative for goods taken back).
LineEntry entry(SalesReturnDetailsModel line, const SalesModel& sale, qint64 recordNo, StockPostings::Movement movement,
                qint64 invoiceNo, const QString& description, Money margin)
{
    // name holds the customer of the sale; the product's name is in ProductName.
    line.name = sale.CName;
    line.InvoiceID = recordNo;
    line.date = Constants::dateformate();
    line.time = Constants::timeFormat();
    StockPostings::Line l;
    // ProductID and Quantity must be set by the caller, since both are read here without a check.
    l.productId = *line.ProductID;
    l.movement = movement;
    l.quantity = Quantity::fromDouble(*line.Quantity);
    l.invoiceNo = invoiceNo;
    l.description = description;
    l.margin = margin;
    return {line, l};
}

// Each entry serves twice: its stock part goes to the stock posting and its line part is written
// as a detail row, so the two can't come from different data.
Outcome addLines(const QList<LineEntry>& entries)
{
    auto* details = Registry::find<SalesReturnDetailsController>();
    return InvoiceBooking::postLines(
        entries, [](const LineEntry& e) { return e.stock; },
        [details](const LineEntry& e) -> Outcome {
            if (const auto added = details->addSaleDetail(e.line); !added)
                return Failure{added.error()};
            return {};
        });
}

} // namespace

NewItem NewItem::forProduct(const ProductsModel& product)
{
    NewItem item;
    item.productId = product.id.value_or(0);
    item.productName = product.item_name.value_or(QStringLiteral("Unknown Product"));
    const double price = product.s_price.value_or(0.0);
    const WeightUnit unit = WeightPricing::unitOf(product.unit);
    // Price and cost are converted with the same unit, so margin subtracts like from like.
    item.unitPrice = WeightPricing::perQuantity(price, unit);
    item.unitCost = WeightPricing::perQuantity(product.p_price.value_or(0.0), unit);
    return item;
}

QString NewItem::refusal() const
{
    // Tested ahead of the ranges, so an infinite or NaN value gets its own message.
    if (!std::isfinite(quantity))
        return tk("quantity_not_number") + productName;
    if (!std::isfinite(unitPrice))
        return tk("price_not_number") + productName;
    if (!(quantity > 0))
        return QStringLiteral("Exchange quantity must be above 0: ") + productName;
    if (!(unitPrice >= 0))
        return QStringLiteral("Exchange price can't be below 0: ") + productName;
    // Written as a negated range because discountPercent has no finite test of its own: a NaN
    // fails both comparisons and is refused here.
    if (!(discountPercent >= 0 && discountPercent <= 100))
        return QStringLiteral("Exchange discount must be between 0 and 100: ") + productName;
    return {};
}

// For 2 pieces at 50.00 less 10 percent that cost 30.00 each, the total is 90.00 and the margin
// 30.00. Goods sold under cost give a negative margin.
Money NewItem::margin() const
{
    return total() - Money::fromDouble(quantity * unitCost);
}

// The line's margin in proportion to what comes back: 12.00 earned on 4 sold gives 3.00 for 1
// returned.
Money ReturnItem::marginReturned() const
{
    const double sold = soldQuantity();
    // A line with nothing sold has no margin to share, and dividing by its quantity would fail.
    if (!(sold > 0))
        return {};
    return Money::fromDouble(line.Margin.value_or(0.0) * returnQuantity / sold);
}

// Converted to Money once, after the discount: 3 at 10.00 less 10 percent is 27.00.
Money NewItem::total() const
{
    return Money::fromDouble(quantity * unitPrice * (1.0 - discountPercent / 100.0));
}

ReturnBooking::ReturnBooking(SalesModel sale, const QList<SalesDetailsModel>& lines)
    : m_sale(std::move(sale))
{
    for (const SalesDetailsModel& l : lines) {
        ReturnItem item;
        item.line = l;
        // The default is the whole line; setReturnQuantity changes it from there.
        item.returnQuantity = item.soldQuantity();
        m_items.append(item);
    }
}

void ReturnBooking::setReturnQuantity(int index, double quantity)
{
    if (index < 0 || index >= m_items.size())
        return;
    ReturnItem& item = m_items[index];
    // Kept in thousandths, as the line is booked, so the refund is of the
    // quantity booked; a number that is none returns nothing.
    const double booked = Quantity::fromDouble(quantity).value_or(Quantity()).toDouble();
    // A return of 7 on a line of 5 is held at 5, and -2 becomes 0. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp requires.
    item.returnQuantity = std::clamp(booked, 0.0, std::max(0.0, item.soldQuantity()));
}

void ReturnBooking::removeNewItem(int index)
{
    if (index >= 0 && index < m_new.size())
        m_new.removeAt(index);
}

QList<Money> ReturnBooking::chargedPerLine() const
{
    // Each line's share of the net amount by what it was charged before the
    // grand discount; the cents left over go to the largest remainders, so the
    // shares add up to NetAmount exactly.
    QList<qint64> base;
    qint64 sum = 0;
    for (const ReturnItem& i : m_items) {
        // Worked in whole cents, so the sums and remainders below are exact. Discount is an amount
        // here and is subtracted as one.
        base << (Money::fromDouble(i.line.Total.value_or(0.0)) - Money::fromDouble(i.line.Discount.value_or(0.0))).cents();
        sum += base.last();
    }
    const qint64 net = Money::fromDouble(m_sale.NetAmount).cents();
    QList<Money> out;
    // With a sum of 0 there is nothing to divide by, so each line is charged nothing.
    if (sum == 0) {
        for (int i = 0; i < base.size(); ++i)
            out << Money();
        return out;
    }
    QList<qint64> share;
    QList<std::pair<__int128, int>> rest;
    qint64 given = 0;
    for (int i = 0; i < base.size(); ++i) {
        // The product of two cent amounts can outgrow 64 bits, hence the wider type.
        const __int128 exact = __int128(base[i]) * net;
        // The division drops the fraction and its remainder is kept for later. Three lines of 1000
        // cents with a net of 2500 each get 833, remainder 1000, so given is 2499.
        share << qint64(exact / sum);
        rest.append({exact % sum, i});
        given += share.last();
    }
    // Stable, so equal remainders stay in line order and repeated calls give the same shares.
    std::stable_sort(rest.begin(), rest.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // In that example one cent is left and goes to the first line: 834, 833 and 833 make 2500.
    for (qint64 left = net - given, k = 0; left > 0 && !rest.isEmpty(); --left, ++k)
        ++share[rest[k % rest.size()].second];
    for (qint64 s : share)
        out << Money::fromCents(s);
    return out;
}

ReturnBooking::Totals ReturnBooking::totals() const
{
    Totals t;
    const QList<Money> charged = chargedPerLine();
    for (int i = 0; i < m_items.size(); ++i) {
        const ReturnItem& item = m_items[i];
        Money refund;
        if (item.returnQuantity > 0 && item.soldQuantity() > 0) {
            // A full return takes the line's share as it is, without rounding. A part is rounded
            // to the cent: 1 of 3 from 833 cents is 277.67, so 278.
            refund = item.returnQuantity >= item.soldQuantity()
                ? charged[i]
                : Money::fromCents(std::llround(double(charged[i].cents()) * item.returnQuantity / item.soldQuantity()));
        }
        // Appended for lines that return nothing too, so the index matches m_items and book can
        // look a refund up by line.
        t.lineRefunds << refund;
        t.refund += refund;
    }
    for (const NewItem& n : m_new)
        t.newItems += n.total();
    return t;
}

QString ReturnBooking::refusal() const
{
    if (const QString why = SalePostings::needsUser(); !why.isEmpty())
        return why;
    if (!m_sale.SNO)
        return QStringLiteral("The sale has no invoice number");
    // Read again from the controller, as the copy in m_sale can be older than a return booked
    // since.
    const auto stored = Registry::find<SalesController>()->recordByKey(m_sale.key());
    if (!stored)
        return QStringLiteral("Sale not found: ") + m_sale.key();
    if (stored->isReturned)
        return QStringLiteral("This sale has already been returned");
    // No returned goods are needed when there are new items, so an exchange can be booked without
    // any.
    const bool anyReturned = std::any_of(m_items.begin(), m_items.end(), [](const ReturnItem& i) { return i.returnQuantity > 0; });
    if (!anyReturned && m_new.isEmpty())
        return QStringLiteral("Nothing to return");
    for (const ReturnItem& i : m_items) {
        // Lines that stay with the customer are not checked, so a product that no longer exists
        // blocks only its own return.
        if (i.returnQuantity > 0 && !SalePostings::productExists(i.line.ProductID.value_or(0)))
            return QStringLiteral("Unknown product: ") + i.line.ProductName.value_or(QStringLiteral("Unknown Product"));
    }
    for (const NewItem& n : m_new) {
        // The item's own values come first, then whether its product exists.
        if (const QString why = n.refusal(); !why.isEmpty())
            return why;
        if (!SalePostings::productExists(n.productId))
            return QStringLiteral("Unknown product: ") + n.productName;
    }
    return {};
}

Result<ReturnBooking::Receipt> ReturnBooking::book() const
{
    Receipt receipt;
    const Outcome booked = Booking::run([&]() -> Outcome {
        // Checked inside the run, so a caller that skips refusal, or asked it earlier, is still
        // held to it.
        if (const QString why = refusal(); !why.isEmpty())
            return Failure{why};
        const Totals t = totals();
        const Money due = t.balanceDue();
        const qint64 invoiceNo = *m_sale.SNO;
        // The account is used only when the sale names a customer and a balance is found for them;
        // otherwise the amount is settled in cash.
        const bool onAccount = m_sale.CID.value_or(0) != 0 && SalePostings::customerBalance(*m_sale.CID);
        double oldBalance = m_sale.COldBalance; // an exchange's: the balance just before it, when on the account
        if (onAccount) {
            const Result<Money> before = settleOnAccount(m_sale, due, t.refund);
            if (!before)
                return Failure{before.error()};
            oldBalance = before->toDouble();
        } else if (const Outcome settled = settleInCash(due, invoiceNo); !settled) {
            return settled;
        }

        auto* records = Registry::find<SalesReturnController>();
        // The return takes the sale's number with a minus sign: invoice 1042 is returned as -1042.
        // The exchange gets a number of its own, drawn only when there are new items.
        receipt.returnNo = -invoiceNo;
        if (!m_new.isEmpty())
            receipt.exchangeNo = InvoiceNumberAllocator::forExchanges().allocate(QDateTime::currentMSecsSinceEpoch());
        SalesReturnModel returned = record(m_sale, receipt.returnNo, t.refund);
        // The refund counts as paid in full on the return record, even when part of it goes
        // towards new goods.
        returned.Paid = t.refund.toDouble();
        // The return record booked with an exchange takes the exchange's number
        // as its id: the exchange finds the goods taken back with it by that.
        if (receipt.exchangeNo)
            returned.id = receipt.exchangeNo;
        if (const auto added = records->addSale(returned); !added)
            return Failure{added.error()};
        QList<LineEntry> taken;
        for (int i = 0; i < m_items.size(); ++i) {
            const ReturnItem& item = m_items[i];
            // Skipped lines still count in i, which keeps lineRefunds in step.
            if (!(item.returnQuantity > 0))
                continue;
            SalesReturnDetailsModel line;
            line.ProductID = item.line.ProductID;
            line.ProductName = item.line.ProductName;
            line.UnitPrice = item.line.UnitPrice;
            line.Quantity = Quantity::rounded(item.returnQuantity);
            line.Discount = 0.0;
            line.Total = t.lineRefunds[i].toDouble();
            line.Margin = 0.0; // what goes back is read from its refund and its cost as sold
            // The margin goes in negative, taking back from the product ledger what the returned
            // part had earned.
            taken << entry(line, m_sale, receipt.returnNo, StockPostings::Movement::SaleReturn, invoiceNo,
                           returnText(invoiceNo), -item.marginReturned());
        }
        if (const Outcome added = addLines(taken); !added)
            return added;
        if (!m_new.isEmpty()) {
            // The exchange is a second record under its own number, with the new goods as its
            // total.
            SalesReturnModel exchange = record(m_sale, receipt.exchangeNo, t.newItems);
            exchange.COldBalance = oldBalance;
            // A due of 12.00 gives Balance 12.00 and Paid 0.0; a due of -18.00 gives Paid 18.00
            // and Balance 0.0.
            exchange.Paid = due > Money() ? 0.0 : (-due).toDouble();
            exchange.Balance = due > Money() ? due.toDouble() : 0.0;
            if (const auto added = records->addSale(exchange); !added)
                return Failure{added.error()};
            QList<LineEntry> exchanged;
            for (const NewItem& n : m_new) {
                SalesReturnDetailsModel line;
                line.ProductID = n.productId;
                line.ProductName = n.productName;
                line.UnitPrice = n.unitPrice;
                line.Quantity = Quantity::rounded(n.quantity);
                // Stored as a percentage, unlike the sale line's Discount, which chargedPerLine
                // subtracts as an amount.
                line.Discount = n.discountPercent;
                line.Total = n.total().toDouble();
                line.Margin = n.margin().toDouble(); // as a sold line's: what the goods earn over their cost
                // Uses the rounded quantity set just above, so the text names the amount that is
                // booked.
                const QString sold = SalePostings::soldText(*line.Quantity, m_sale.CName.value_or(QString()), receipt.exchangeNo);
                exchanged << entry(line, m_sale, receipt.exchangeNo, StockPostings::Movement::Sale, receipt.exchangeNo,
                                   sold, n.margin());
            }
            if (const Outcome added = addLines(exchanged); !added)
                return added;
        }
        // The last write of the run. Once the sale is stored as returned, refusal turns a second
        // booking away.
        return Registry::find<SalesController>()->markSaleAsReturned(m_sale);
    });
    // The numbers were filled in during the run, so a failure returns its error alone and they
    // don't reach the caller.
    if (!booked)
        return Failure{booked.error()};
    return receipt;
}
