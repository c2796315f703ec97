/*
 * Feeds the products list to the item views: stored rows become cell texts, alignments and a
 * low-stock flag, and the controller's search text becomes a database condition. columns() gives
 * the base class one function per column, which parses the row and answers by role.
 * productsChanged re-reads the rows, while searchTextChanged runs search(), which replaces the
 * filter. text() words the table's cells as well as the name and code on the cards.
 */
#include "products/ui/ProductTableModel.h"

#include "core/Fields.h"
#include "core/Money.h"
#include "core/ShopCurrency.h"
#include "i18n/I18n.h"
#include "products/ProductSearch.h"
#include "products/ProductsController.h"
#include "products/ui/ProductsUi.h"
#include "widgets/ItemViews.h"

namespace {

// Translation keys in the order of ProductTableModel::Column; headerData() indexes them by
// section, so a new column needs its key at the same position.
const char* const kTitles[] = {"product", "code", "category", "price", "qty", "unit", "actions"};

QList<ListColumn> columns()
{
    QList<ListColumn> out;
    for (int column = 0; column < ProductTableModel::ColumnCount; ++column) {
        // The column is captured by value, since the function is called long after the loop has
        // ended.
        out << ListColumn{QString(), [column](const sql::Row& row, int role) -> QVariant {
                              switch (role) {
                              case Qt::DisplayRole:
                                  return ProductTableModel::text(ProductTableModel::productOf(row), column);
                              case ProductTableModel::LowStockRole:
                                  // The answer is the same in each column, so a delegate can tint
                                  // the whole row from whichever cell it is painting.
                                  return ProductsUi::isLowStock(ProductTableModel::productOf(row));
                              case Qt::TextAlignmentRole:
                                  return column == ProductTableModel::Price || column == ProductTableModel::Qty
                                      ? int(Qt::AlignRight | Qt::AlignVCenter)
                                      : int(Qt::AlignLeft | Qt::AlignVCenter);
                              default:
                                  return {};
                              }
                          }};
    }
    return out;
}

} // namespace

ProductTableModel::ProductTableModel(ProductsController* controller, QObject* parent)
    : ListWindowModel(ProductsController::listQuery(), columns(), parent)
    , m_controller(controller)
{
    search();
    connect(controller, &ProductsController::productsChanged, this, &ListWindowModel::refresh);
    connect(controller, &ProductsController::searchTextChanged, this, &ProductTableModel::search);
}

void ProductTableModel::search()
{
    sql::Params args;
    const QString condition = ProductSearch::condition(m_controller->searchText(), args);
    if (condition.isEmpty() && !m_narrowed)
        return; // already every listed product
    // Remembers that a filter is set, so that clearing the search reaches setFilter() once with an
    // empty condition and lifts it; a further empty one returns above.
    m_narrowed = !condition.isEmpty();
    setFilter(condition, args);
}

ProductsModel ProductTableModel::productOf(const sql::Row& row)
{
    try {
        return ProductsModel::fromMap(row);
    } catch (const Fields::BadField&) {
        return {}; // a damaged row still draws, with its fallbacks
    }
}

ProductsModel ProductTableModel::product(int row) const
{
    return productOf(rowAt(row));
}

QString ProductTableModel::text(const ProductsModel& p, int column)
{
    // A missing text and an empty one look the same to the user.
    const auto orDash = [](const std::optional<QString>& s) {
        return s && !s->isEmpty() ? *s : QStringLiteral("-");
    };
    switch (column) {
    case Name:
        return p.item_name && !p.item_name->isEmpty() ? *p.item_name : tk("unnamed");
    case Code:
        // A product without a code shows a bare "#".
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
        // The Actions column has no text; its delegate paints icons there.
        return {};
    }
}

QVariant ProductTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The range check also keeps kTitles[section] within its seven entries.
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return tk(kTitles[section]); // in the language of the moment
    // Numbers and the row's buttons sit at the end of their cells; so do their headings.
    if (role == Qt::TextAlignmentRole)
        return int(ItemViews::headingAlignment(section == Price || section == Qty || section == Actions ? Qt::AlignRight
                                                                                                        : Qt::AlignLeft));
    return {};
}
