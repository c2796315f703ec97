#pragma once
#include "products/ProductsModel.h"
#include "widgets/ListWindowModel.h"

class ProductsController;

// The products the screen shows, one model for the table and the card grid: a
// window over the products table (ProductsController::listQuery), searched by
// the database as the controller's search text says, read a page at a time.
// A write re-reads in place: the rows held keep following their products.
class ProductTableModel : public ListWindowModel {
    Q_OBJECT
public:
    enum Column { Name, Code, Category, Price, Qty, Unit, Actions, ColumnCount };
    enum Role { LowStockRole = Qt::UserRole + 1 };

    explicit ProductTableModel(ProductsController* controller, QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The product of a row as read (an empty one outside the list).
    ProductsModel product(int row) const;
    static ProductsModel productOf(const sql::Row& row);

    // The texts of a cell (also drawn on the cards).
    static QString text(const ProductsModel& p, int column);

private:
    void search();

    ProductsController* m_controller;
    bool m_narrowed = false; // a search text narrows the rows
};
