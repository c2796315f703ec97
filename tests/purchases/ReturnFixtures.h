/*
 * Stores a supplier and a purchase with plain SQL, builds a PurchaseReturnBooking from them, and
 * reads back the counts and amounts a return changes. addPurchase must run before returnOf, which
 * loads the purchase through the registered controllers. Tests can take rowCounts and balances
 * before and after a booking and compare them whole.
 */
#pragma once
// A stored purchase from a supplier, ready to be returned: Rice 10 x 80,
// Sugar 4 kg x 200 and Saffron 5.5 g at 3000 a kilogram (net 1616.50) on the shop of the
// sales tests (stock 100, 50, 1000).
#include "../sales/ShopFixtures.h"

#include "core/Registry.h"
#include "purchases/PurchaseController.h"
#include "purchases/PurchaseDetailsController.h"
#include "purchases/PurchaseReturnBooking.h"

namespace returnfx {

constexpr qint64 kInvoice = 501;
constexpr qint64 kSupplier = 1;
constexpr double kSupplierBalance = 5000;

// Filled by position in threeLines, so the member order matters. The price is per unit of quantity
// except for Saffron, which is counted in grams and priced per kilogram.
struct Line {
    qint64 product;
    QString name;
    double quantity;
    double price;
};

inline QList<Line> threeLines()
{
    return {{shopfx::Rice, "Rice", 10, 80}, {shopfx::Sugar, "Sugar", 4, 200}, {shopfx::Saffron, "Saffron", 5.5, 3000}};
}

inline void addSupplier()
{
    sql::exec("INSERT INTO suppliers (id, server_id, branchId, name, phone, balance, sync_status) "
              "VALUES (?, 'sup-1', 7, 'Karim Traders', '0300', ?, 'synced')",
              {kSupplier, kSupplierBalance});
}

// The purchase and its lines, stored as downloaded (synced).
inline void addPurchase(qint64 invoice = kInvoice, const QList<Line>& lines = threeLines(), qint64 supplier = kSupplier)
{
    double total = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // Saffron: 5.5 x 3000 / 1000 = 16.50. With Rice 800 and Sugar 800 the sum is 1616.50.
        const double lineTotal = l.quantity * l.price / (l.product == shopfx::Saffron ? 1000.0 : 1.0);
        total += lineTotal;
        // Only rows are written here; stock and the supplier's balance don't move. Invoice 501
        // gives the line numbers 50100, 50101 and 50102, unique while a purchase has at most 100
        // lines.
        sql::exec("INSERT INTO purchase_details (SNO, server_id, branchId, ProductID, ProductName, UnitPrice, Quantity, "
                  "Discount, Total, InvoiceID, date, time, sync_status) VALUES (?, ?, 7, ?, ?, ?, ?, 0, ?, ?, "
                  "'01-05-2026', '10:00:00 AM', 'synced')",
                  {invoice * 100 + i, QStringLiteral("pd-%1-%2").arg(invoice).arg(i), l.product, l.name, l.price,
                   l.quantity, lineTotal, invoice});
    }
    // Written after the loop because it needs the total. With the default lines, the old balance
    // 3383.50 plus 1616.50 makes the supplier's 5000.
    sql::exec("INSERT INTO purchases (id, server_id, branchId, SNO, SID, SName, SOldBalance, TotalAmount, Discount, "
              "NetAmount, Paid, Balance, Date, sync_status) VALUES (?, ?, 7, ?, ?, 'Karim Traders', 3383.5, ?, 0, ?, 0, ?, "
              "'01-05-2026', 'synced')",
              {invoice, QStringLiteral("pur-%1").arg(invoice), invoice, supplier, total, total, total});
}

inline PurchaseReturnBooking returnOf(qint64 invoice = kInvoice)
{
    // The lookup is dereferenced at once, so the invoice must already be stored.
    return PurchaseReturnBooking(*Registry::find<PurchaseController>()->getPurchaseById(invoice),
                                 Registry::find<PurchaseDetailsController>()->getDetailsForInvoice(invoice));
}

// The tables a return writes, with their row counts.
inline QMap<QString, int> rowCounts()
{
    QMap<QString, int> out;
    for (const char* t : {"purchase_return", "purchase_return_details", "supplier_ledger", "transections",
                          "product_ledger", "cash_flow", "bank_ledger"})
        out.insert(QString::fromLatin1(t), salesfx::count(QString::fromLatin1(t)));
    return out;
}

inline double supplierBalance()
{
    return shopfx::real("SELECT balance FROM suppliers WHERE id = ?", {kSupplier});
}

// What a return moves: stock, cash, bank and the supplier's balance.
inline QList<double> balances()
{
    // The order is fixed, so two lists compare place by place.
    return {shopfx::stock(shopfx::Rice), shopfx::stock(shopfx::Sugar), shopfx::stock(shopfx::Saffron), shopfx::cash(),
            shopfx::bank(), supplierBalance()};
}

inline int returnedFlag(qint64 invoice = kInvoice)
{
    return salesfx::value("SELECT isReturned FROM purchases WHERE SNO = ?", {invoice}).toInt();
}

} // namespace returnfx
