#pragma once
// The shop the sales tests sell from, with a supplier the purchases buy from.
#include "../sales/ShopFixtures.h"

#include "purchases/PurchaseBooking.h"

namespace bookfx {

using shopfx::Rice;
using shopfx::Saffron;
using shopfx::Sugar;

// The sales shop and Hamid, to whom the shop owes 100.
inline void openShop()
{
    shopfx::openShop();
    sql::exec("INSERT INTO suppliers (id, server_id, branchId, name, phone, balance, sync_status) "
              "VALUES (1, 'sup-1', 7, 'Hamid', '0300', 100, 'synced')");
}

// One cart line as the purchase till holds it.
inline InvoiceItem bought(qint64 product, double quantity, double unitPrice, double salePrice)
{
    InvoiceItem l = shopfx::line(product, quantity, unitPrice);
    l.salePrice = Money::fromDouble(salePrice);
    l.margin = Money::fromDouble(salePrice > 0 ? salePrice - unitPrice : 0.0);
    return l;
}

// Rice 3 x 80 and Sugar 1.3 kg x 200: 500.
inline QList<InvoiceItem> twoLines()
{
    return {bought(Rice, 3, 80, 100), bought(Sugar, 1.3, 200, 250)};
}

inline PurchaseSnapshot cashPurchase(const QList<InvoiceItem>& items, double paid)
{
    PurchaseSnapshot s = PurchaseSnapshot::make();
    s.invoiceNo = QStringLiteral("1234567");
    s.items = items;
    s.paidAmount = Money::fromDouble(paid);
    return s;
}

// On Hamid's account, paid by "Cash", "Cheque" or "Bank Transfer" (from account 1).
inline PurchaseSnapshot creditPurchase(const QList<InvoiceItem>& items, double paid, const QString& method = "Cash")
{
    PurchaseSnapshot s = cashPurchase(items, paid);
    s.paymentType = QStringLiteral("Credit");
    s.supplierId = 1;
    s.supplierName = QStringLiteral("Hamid");
    PaymentData payment;
    // "Bank Transfer" and the wallet "JazzCash" are online services.
    const bool online = method == QLatin1String("Bank Transfer") || method == QLatin1String("JazzCash");
    payment.paymentMethod = online ? QStringLiteral("Online") : method;
    if (online)
        payment.onlineService = method;
    if (method == QLatin1String("Bank Transfer"))
        payment.selectedBankId = 1;
    s.takePayment(payment);
    return s;
}

inline double supplierBalance() { return shopfx::real("SELECT balance FROM suppliers WHERE id = 1"); }

// Every table a purchase writes, with its row count.
inline QMap<QString, int> rowCounts()
{
    QMap<QString, int> out;
    for (const char* t : {"purchases", "purchase_details", "product_ledger", "supplier_ledger", "cash_flow", "bank_ledger",
                          "transections"})
        out.insert(QString::fromLatin1(t), salesfx::count(QString::fromLatin1(t)));
    return out;
}
// The balances, stock and prices a purchase moves.
inline QList<double> balances()
{
    QList<double> out{shopfx::cash(), shopfx::bank(), supplierBalance()};
    for (const sql::Row& r : sql::query("SELECT quantity, p_price, s_price, margin FROM products ORDER BY id"))
        for (const char* c : {"quantity", "p_price", "s_price", "margin"})
            out << r.value(QString::fromLatin1(c)).toDouble();
    return out;
}

} // namespace bookfx
