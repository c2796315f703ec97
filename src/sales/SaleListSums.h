#pragma once
#include "core/Money.h"
#include "sales/SalesReturnModel.h"

#include <QString>

// What a sales or returns list totals beside its count, each as SQL over one
// row of its table, and whether the third total warns.
struct SaleListSums {
    QString amount; // "Total Amount"
    QString other;  // "Outstanding" or "Refunded"
    bool warns = false; // the other is a debt still owed when above 0

    // The net amounts, and the credit the sales left unpaid: each sale's net
    // less what was paid on it, never below 0. A sale stores its customer's
    // running balance after it, so a sum of those counts a debt once per sale.
    static SaleListSums sales();
    // The goods taken back (the return records' refunds), and the money
    // refunded: those refunds less what exchange goods took of them.
    static SaleListSums returns();
};

// A "sales_return" row is a return record (the sale's number negated; its Paid
// is the refund for the goods taken back) or an exchange record (a positive
// number of its own) booked with one: its goods were paid from that refund,
// up to what the customer still owed for them (its Balance).
namespace ReturnRecord {
bool isExchange(const SalesReturnModel& record);
// The record's share of the money refunded: a return's refund; an exchange
// takes back what its goods used of the refund (shown below 0).
Money refunded(const SalesReturnModel& record);
} // namespace ReturnRecord
