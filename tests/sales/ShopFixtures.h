#pragma once
// A small shop the booking tests sell from: three products (by the piece, by
// the kilogram, by the gram), a customer, a bank account and the cash in hand.
#include "SalesFixtures.h"

#include "banking/PaymentData.h"
#include "core/Registry.h"
#include "products/ProductsController.h"
#include "sales/SaleBooking.h"

namespace shopfx {

enum Product : qint64 { Rice = 1, Sugar = 2, Saffron = 3 };

inline void openShop()
{
    sql::exec("INSERT INTO products (id, item_code, item_name, quantity, unit, s_price, p_price, margin, branchId, "
              "server_id, sync_status) VALUES (1, 101, 'Rice', 100, 'pcs', 100, 80, 20, 7, 'p-1', 'synced'), "
              "(2, 102, 'Sugar', 50, 'kg', 250, 200, 50, 7, 'p-2', 'synced'), "
              "(3, 103, 'Saffron', 1000, 'g', 2000, 1500, 500, 7, 'p-3', 'synced')");
    sql::exec("INSERT INTO customers (id, server_id, branchId, name, balance, sync_status) VALUES (1, 'c-1', 7, 'Ali', 500, 'synced')");
    sql::exec("INSERT INTO bank_accounts (id, server_id, branchId, bank_name, account_no, amount, sync_status) "
              "VALUES (1, 'acc-1', 7, 'Bank', 'AC-1', 1000, 'synced')");
    sql::exec("INSERT INTO cash_in_hand (server_id, branchId, cash_in_hand, sync_status) VALUES ('cash-1', 7, 1000, 'synced')");
    QVERIFY(Registry::find<ProductsController>()->reloadLists());
}

// One cart line as the till holds it.
inline InvoiceItem line(qint64 product, double quantity, double unitPrice, double discount = 0, double margin = 0)
{
    static const QStringList names{"", "Rice", "Sugar", "Saffron"};
    InvoiceItem l;
    l.productId = product;
    l.code = QString::number(100 + product);
    l.description = product < names.size() ? names[product] : QStringLiteral("Ghost");
    l.unitPrice = unitPrice;
    l.quantity = *Quantity::fromDouble(quantity);
    l.enteredQuantity = quantity;
    l.discountValue = Money::fromDouble(discount);
    l.total = Money::fromDouble(quantity * unitPrice);
    l.margin = Money::fromDouble(margin);
    return l;
}

inline SaleSnapshot cashSale(const QList<InvoiceItem>& items, double net, double paid)
{
    SaleSnapshot s = SaleSnapshot::make();
    s.invoiceNo = QStringLiteral("1234567");
    s.items = items;
    s.netAmount = Money::fromDouble(net);
    s.paidAmount = Money::fromDouble(paid);
    return s;
}

inline SaleSnapshot creditSale(const QList<InvoiceItem>& items, double net, double paid, const QString& method = "Cash")
{
    SaleSnapshot s = cashSale(items, net, paid);
    s.paymentType = QStringLiteral("Credit");
    s.customerId = 1;
    s.customerName = QStringLiteral("Ali");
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

inline double real(const QString& statement, const sql::Params& params = {})
{
    return sql::scalar(statement, params).toDouble();
}
inline double stock(qint64 product) { return real("SELECT quantity FROM products WHERE id = ?", {product}); }
inline double cash() { return real("SELECT cash_in_hand FROM cash_in_hand"); }
inline double bank() { return real("SELECT amount FROM bank_accounts WHERE id = 1"); }
inline double customerBalance() { return real("SELECT balance FROM customers WHERE id = 1"); }

// Every table a sale or return writes, with its row count.
inline QMap<QString, int> rowCounts()
{
    QMap<QString, int> out;
    for (const char* t : {"sales", "sales_details", "sales_return", "sales_return_details", "product_ledger",
                          "customer_ledger", "cash_flow", "bank_ledger", "transections"})
        out.insert(QString::fromLatin1(t), salesfx::count(QString::fromLatin1(t)));
    return out;
}
// The balances and stock a booking moves.
inline QList<double> balances()
{
    return {stock(Rice), stock(Sugar), stock(Saffron), cash(), bank(), customerBalance()};
}

// Makes every write of one kind to a table fail, as a full disk or a bad row would.
inline void failOn(const QString& table, const QString& kind = QStringLiteral("INSERT"))
{
    sql::exec(QStringLiteral("CREATE TEMP TRIGGER fail_step BEFORE ") + kind + QStringLiteral(" ON main.") + table
              + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'forced failure'); END"));
}

} // namespace shopfx
