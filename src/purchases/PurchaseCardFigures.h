#pragma once
#include "core/Money.h"

#include <QString>

// The figures of the home page's purchases card, summed in SQL over the
// stored purchases (returned ones included, deleted ones not).
struct PurchaseCardFigures {
    Money total;       // net amounts
    Money paid;        // what went to the suppliers: change taken back is not in it
    Money outstanding; // what the shop owes its suppliers now
    int count = 0;

    // Every stored purchase's figures.
    static PurchaseCardFigures read();
    // One stored purchase's own share (by its server id), outstanding left at
    // zero: a booking adds it to the figures already summed.
    static PurchaseCardFigures shareOf(const QString& serverId);

    PurchaseCardFigures& operator+=(const PurchaseCardFigures& share);
};
