/*
 * Fills the products and customers tables by SQL and hands back products as the controller holds
 * them. Products need a second step after the insert, a reload of the controller's lists, which
 * addProducts does itself. Customers are only inserted here, with no reload.
 */
#pragma once
// A small catalogue and customer list for the till's tests.
#include "TestEnv.h"

#include "core/Registry.h"
#include "core/Sql.h"
#include "parties/CustomerController.h"
#include "products/ProductsController.h"

#include <QTest>

namespace tillfx {

struct Product {
    qint64 id;
    qint64 code;
    const char* name;
    const char* unit;
    double sale;
    double purchase;
};

inline void addProducts(const QList<Product>& products)
{
    for (const Product& p : products)
        sql::exec("INSERT INTO products (id, item_code, item_name, quantity, unit, s_price, p_price, branchId, "
                  "server_id, sync_status) VALUES (?, ?, ?, 100, ?, ?, ?, 7, ?, 'synced')",
                  {p.id, p.code, QString::fromUtf8(p.name), QString::fromUtf8(p.unit), p.sale, p.purchase,
                   QStringLiteral("p-%1").arg(p.id)});
    // Has to come after the whole loop, since the rows went in behind the controller's back.
    QVERIFY(Registry::find<ProductsController>()->reloadLists());
}

inline void addCustomer(qint64 id, const QString& name, const QString& phone, double balance)
{
    sql::exec("INSERT INTO customers (id, server_id, branchId, name, phone, balance, sync_status) "
              "VALUES (?, ?, 7, ?, ?, ?, 'synced')",
              {id, QStringLiteral("c-%1").arg(id), name, phone, balance});
}

// The shop most tests sell from.
inline void openShop()
{
    // The values overlap on purpose-built edges: code 12 begins code 1200 and also stands in "Rice
    // 12kg bag", and units come in mixed case.
    addProducts({{1, 5, "Rice 12kg bag", "pcs", 1200, 1000},
                 {2, 1200, "Sugar", "kg", 500, 400},
                 {3, 12, "Tea", "pcs", 12.5, 10},
                 {4, 77, "Saffron", "gm", 500, 400},
                 {5, 88, "Loose salt", "KG", 0, 0}});
    addCustomer(1, "Ali", "0300-111", 1500);
    // "BALI" contains "Ali" when case is ignored.
    addCustomer(2, "BALI", "0311-555", 0);
    addCustomer(3, "Omar", "0300-999", 20);
}

inline ProductsModel product(qint64 id)
{
    // The result is dereferenced unchecked, so the id must be in the lists.
    return *Registry::find<ProductsController>()->findById(id);
}

} // namespace tillfx
