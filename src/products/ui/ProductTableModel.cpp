#include "products/ui/ProductTableModel.h"

#include "core/Money.h"
#include "core/ShopCurrency.h"
#include "i18n/I18n.h"
#include "products/ProductsController.h"
#include "products/ui/ProductsUi.h"

#include <algorithm>

ProductTableModel::ProductTableModel(ProductsController* controller, QObject* parent)
    : RefreshingTableModel(ColumnCount, parent)
    , m_controller(controller)
{
    connect(controller, &ProductsController::productsTouched, this, &ProductTableModel::onTouched);
    connect(controller, &ProductsController::searchTextChanged, this, &ProductTableModel::scheduleRefresh);
    m_rows = controller->loadedFilteredPositions();
}

void ProductTableModel::reload()
{
    m_rows = m_controller->loadedFilteredPositions();
}

const ProductsModel& ProductTableModel::product(int row) const
{
    return m_controller->loadedProducts().at(m_rows.at(size_t(row)));
}

void ProductTableModel::onTouched(const QList<int>& updated, const QList<int>& appended, bool reset)
{
    if (reset) {
        refresh(); // at once: the positions held no longer point at the same rows
        return;
    }
    const QList<ProductsModel>& all = m_controller->loadedProducts();
    int first = -1;
    int last = -1;
    for (int pos : updated) {
        const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), pos);
        const bool shown = at != m_rows.end() && *at == pos;
        if (shown != m_controller->matchesSearch(all.at(pos))) {
            scheduleRefresh(); // the row came into or went out of the search
            return;
        }
        if (shown) {
            const int row = int(at - m_rows.begin());
            first = first < 0 ? row : std::min(first, row);
            last = std::max(last, row);
        }
    }
    if (first >= 0)
        emit dataChanged(index(first, 0), index(last, ColumnCount - 1));
    std::vector<int> added;
    for (int pos : appended) {
        if (m_controller->matchesSearch(all.at(pos)))
            added.push_back(pos);
    }
    if (added.empty())
        return;
    const int row = int(m_rows.size());
    beginInsertRows({}, row, row + int(added.size()) - 1);
    m_rows.insert(m_rows.end(), added.begin(), added.end());
    endInsertRows();
    emit refreshed(count());
}

QString ProductTableModel::text(const ProductsModel& p, int column)
{
    const auto orDash = [](const std::optional<QString>& s) {
        return s && !s->isEmpty() ? *s : QStringLiteral("-");
    };
    switch (column) {
    case Name:
        return p.item_name && !p.item_name->isEmpty() ? *p.item_name : tk("unnamed");
    case Code:
        return QStringLiteral("#") + (p.item_code ? QString::number(*p.item_code) : QString());
    case Category:
        return orDash(p.category);
    case Price:
        return Money::fromDouble(p.s_price.value_or(0.0)).withCurrency(shopCurrency());
    case Qty:
        return Money::fromDouble(p.quantity.value_or(0.0)).plain();
    case Unit:
        return orDash(p.unit);
    default:
        return {};
    }
}

QVariant ProductTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const ProductsModel& p = product(index.row());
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
    static const char* titles[] = {"product", "code", "category", "price", "qty", "unit", "actions"};
    if (role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return tk(titles[section]);
    // Numbers and the row's buttons sit at the end of their cells; so do their headings.
    if (role == Qt::TextAlignmentRole)
        return int(ItemViews::headingAlignment(section == Price || section == Qty || section == Actions ? Qt::AlignRight
                                                                                                        : Qt::AlignLeft));
    return {};
}
