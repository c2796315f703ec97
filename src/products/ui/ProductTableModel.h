#pragma once
#include "products/ProductsModel.h"
#include "widgets/ItemViews.h"

#include <QList>

class ProductsController;

// The products the screen shows: ProductsController::filteredProducts, taken
// again whenever the list or the search text changes. One model serves the
// table and the card grid.
class ProductTableModel : public RefreshingTableModel {
    Q_OBJECT
public:
    enum Column { Name, Code, Category, Price, Qty, Unit, Actions, ColumnCount };
    enum Role { LowStockRole = Qt::UserRole + 1 };

    explicit ProductTableModel(ProductsController* controller, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const ProductsModel& product(int row) const { return m_rows.at(row); }

    // The texts of a cell (also drawn on the cards).
    static QString text(const ProductsModel& p, int column);

protected:
    int count() const override { return int(m_rows.size()); }
    void reload() override;

private:
    ProductsController* m_controller;
    QList<ProductsModel> m_rows;
};
