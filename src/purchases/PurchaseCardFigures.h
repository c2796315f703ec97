#pragma once
#include "core/Money.h"

// The figures of the home page's purchases card, summed in SQL over the
// stored purchases (returned ones included, deleted ones not).
struct PurchaseCardFigures {
    Money total;       // net amounts
    Money paid;        // what went to the suppliers: change taken back is not in it
    Money outstanding; // what the shop owes its suppliers now
    int count = 0;

    static PurchaseCardFigures read();
};
