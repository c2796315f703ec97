#pragma once
#include "products/ProductsModel.h"
#include "widgets/ItemViews.h"

#include <QList>

#include <vector>

class ProductsController;

// The products the screen shows: the positions of ProductsController's
// filtered products, no copies. A change to a few rows updates those rows (or
// adds the appended ones); only a search or rows gone elsewhere take the list
// again. One model serves the table and the card grid.
class ProductTableModel : public RefreshingTableModel {
    Q_OBJECT
public:
    enum Column { Name, Code, Category, Price, Qty, Unit, Actions, ColumnCount };
    enum Role { LowStockRole = Qt::UserRole + 1 };

    explicit ProductTableModel(ProductsController* controller, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const ProductsModel& product(int row) const;

    // The texts of a cell (also drawn on the cards).
    static QString text(const ProductsModel& p, int column);

protected:
    int count() const override { return int(m_rows.size()); }
    void reload() override;

private:
    void onTouched(const QList<int>& updated, const QList<int>& appended, bool reset);

    ProductsController* m_controller;
    std::vector<int> m_rows; // positions in the controller's list, ascending
};
