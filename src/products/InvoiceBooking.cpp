/*
 * Checks whether invoice lines can be booked and runs a sale's or purchase's writes in a single
 * booking. The refusal functions return a translated reason ending in the line's name, or an empty
 * text when nothing stands in the way. book() asks the frame's refusal, looks up the key,
 * allocates a number and then calls the frame's post.
 */
#include "products/InvoiceBooking.h"

#include "core/Booking.h"
#include "core/Ids.h"
#include "core/InvoiceTotals.h"
#include "i18n/I18n.h"

namespace InvoiceBooking {

QString discountRefusal(const InvoiceItem& l)
{
    if (l.discountValue < Money())
        return tk("discount_cant_be_negative") + l.name();
    // A discount equal to the line passes: on a line of 200, a discount of 200 is accepted and 201
    // is refused.
    if (l.discountValue > l.total)
        return tk("discount_beyond_line") + l.name();
    return {};
}

QString totalRefusal(const InvoiceItem& l)
{
    if (!l.total.beyondLimit())
        return {};
    return tk("line_total_beyond_limit").arg(Money::limit().grouped()) + l.name();
}

QString joiningRefusal(const QList<InvoiceItem>& lines, const InvoiceItem& line)
{
    if (!(InvoiceTotals::of(lines).gross + line.total).beyondLimit())
        return {};
    return tk("invoice_total_beyond_limit").arg(Money::limit().grouped()) + line.name();
}

QString keyOr(const QString& key)
{
    // Each call with an empty key makes a new one, so a repeat is recognised only if the caller
    // holds on to the key it got.
    return key.isEmpty() ? ServerIdGenerator::generate() : key;
}

Result<Booked> book(const Frame& f)
{
    Booked booked;
    const Outcome done = Booking::run([&]() -> Outcome {
        // Refused inside the booking too: nothing can change between the check and the writes.
        if (const QString why = f.refusal(); !why.isEmpty())
            return Failure{why};
        // bookedColumns has to include SNO, since the earlier invoice's number is read from this
        // row. A hit returns success without calling post.
        booked.stored = sql::queryOne(QStringLiteral("SELECT ") + f.bookedColumns + QStringLiteral(" FROM ")
                                          + f.headers.table + QStringLiteral(" WHERE server_id = ?"),
                                      {f.key});
        if (!booked.stored.isEmpty()) {
            booked.invoiceNo = booked.stored.value(QStringLiteral("SNO")).toLongLong();
            booked.alreadyBooked = true;
            return {};
        }
        bool isNumber = false;
        qint64 candidate = f.tillNumber.toLongLong(&isNumber);
        if (!isNumber)
            candidate = InvoiceNumberAllocator::clockTail();
        // The candidate is only a proposal; the number that allocate returns is the one posted and
        // handed back.
        booked.invoiceNo = f.numbers.allocate(candidate);
        return f.post(booked.invoiceNo);
    });
    if (!done)
        return Failure{done.error()};
    return booked;
}

} // namespace InvoiceBooking
