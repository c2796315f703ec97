#pragma once
#include "core/InvoiceItem.h"
#include "core/Money.h"

#include <QList>

// What an invoice's lines come to, added up in cents: the one sum the till
// shows and the booking stores.
struct InvoiceTotals {
    Money gross;     // the lines' totals
    Money discounts; // the lines' own discounts
    Money net() const { return gross - discounts; }

    static InvoiceTotals of(const QList<InvoiceItem>& lines)
    {
        InvoiceTotals t;
        for (const InvoiceItem& l : lines) {
            t.gross += l.total;
            t.discounts += l.discountValue;
        }
        return t;
    }
};
