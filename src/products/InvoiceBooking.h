#pragma once
#include "core/InvoiceItem.h"
#include "core/InvoiceNumberAllocator.h"
#include "core/Registry.h"
#include "core/Result.h"
#include "core/Sql.h"
#include "products/InvoiceTable.h"
#include "products/StockPostings.h"

#include <QList>
#include <QString>

#include <functional>

// The frame a sale and a purchase book in, each side configuring it with its
// own postings. The snapshot's key becomes the header's server id, so a key
// already stored books nothing a second time; the refusal is asked again
// inside the booking, where nothing can change before the writes; the
// invoice number is allocated there too.
namespace InvoiceBooking {

struct Frame {
    QString key; // the header's server id
    const InvoiceTable& headers; // where a booked key is looked up
    QString bookedColumns; // what is read back of a header booked before
    QString tillNumber; // the till's number (digits); not a number: the clock tail
    InvoiceNumberAllocator numbers{QList<InvoiceNumberAllocator::Taken>{}};
    std::function<QString()> refusal;
    // The side's writes under the allocated number.
    std::function<Outcome(qint64 invoiceNo)> post;
};

struct Booked {
    qint64 invoiceNo = 0;
    bool alreadyBooked = false;
    sql::Row stored; // the header booked before under the key (its booked columns)
};

// Why a line's own discount can't be booked: below 0, or more than the line,
// which would sell or buy it below nothing; empty when it can.
QString discountRefusal(const InvoiceItem& line);
// Why a line's total can't be booked: beyond the largest amount there is.
// Empty when it can.
QString totalRefusal(const InvoiceItem& line);
// Why the line can't join the invoice's lines: their total would go beyond
// the largest amount. Empty when it can.
QString joiningRefusal(const QList<InvoiceItem>& lines, const InvoiceItem& line);

// The key of a snapshot: its own, else a new one.
QString keyOr(const QString& key);
// Runs the frame in one booking: nothing is written when it fails.
Result<Booked> book(const Frame& frame);

// Each line's stock (its movement and product ledger row), then its own rows,
// line after line with statements prepared once; the catalogue shows the
// moved products after.
// stock(line) gives a StockPostings::Line, write(line) an Outcome.
template <class Line, class Stock, class Write>
Outcome postLines(const QList<Line>& lines, const Stock& stock, const Write& write)
{
    StockPostings::Batch batch(*Registry::find<ProductsController>());
    for (const Line& line : lines) {
        if (const Outcome moved = batch.post(stock(line)); !moved)
            return moved;
        if (const Outcome written = write(line); !written)
            return written;
    }
    batch.done();
    return {};
}

} // namespace InvoiceBooking
