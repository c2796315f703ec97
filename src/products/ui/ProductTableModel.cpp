#include "products/ui/ProductTableModel.h"

#include "products/ProductsController.h"
#include "products/ui/ProductsUi.h"

ProductTableModel::ProductTableModel(ProductsController* controller, QObject* parent)
    : RefreshingTableModel(ColumnCount, parent)
    , m_controller(controller)
{
    connect(controller, &ProductsController::productsChanged, this, &ProductTableModel::scheduleRefresh);
    connect(controller, &ProductsController::searchTextChanged, this, &ProductTableModel::scheduleRefresh);
    m_rows = controller->filteredProducts();
}

void ProductTableModel::reload()
{
    m_rows = m_controller->filteredProducts();
}

QString ProductTableModel::text(const ProductsModel& p, int column)
{
    const auto orDash = [](const std::optional<QString>& s) {
        return s && !s->isEmpty() ? *s : QStringLiteral("-");
    };
    switch (column) {
    case Name:
        return p.item_name && !p.item_name->isEmpty() ? *p.item_name : QStringLiteral("Unnamed");
    case Code:
        return QStringLiteral("#") + (p.item_code ? QString::number(*p.item_code) : QString());
    case Category:
        return orDash(p.category);
    case Price:
        return ProductsUi::money(p.s_price);
    case Qty:
        return ProductsUi::twoDecimals(p.quantity);
    case Unit:
        return orDash(p.unit);
    default:
        return {};
    }
}

QVariant ProductTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ProductsModel& p = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return text(p, index.column());
    case LowStockRole:
        return ProductsUi::isLowStock(p);
    case Qt::TextAlignmentRole:
        return index.column() == Price || index.column() == Qty ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                                : int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    static const char* titles[] = {"Product", "Code", "Category", "Price", "Qty", "Unit", "Actions"};
    if (role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return QString::fromLatin1(titles[section]);
    if (role == Qt::TextAlignmentRole)
        return section == Price || section == Qty ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                  : int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
