#include "products/ProductWrites.h"

#include "core/Fields.h"

namespace ProductWrites {

QVariantList writtenValues(const ProductsModel& p)
{
    using Fields::bind;
    using Fields::bindAmount;
    return {bind(p.item_code), bind(p.item_name), bind(p.category), bind(p.manufacture), bind(p.brand),
            bindAmount(p.p_price), bindAmount(p.s_price), bindAmount(p.margin), bind(p.quantity), p.low_quantity_threshold,
            bind(p.unit),      bind(p.date),      bind(p.branchId), bind(p.server_id)};
}

QString insertStatement()
{
    return QStringLiteral("INSERT INTO products (id, item_code, item_name, category, manufacture, brand, p_price, "
                          "s_price, margin, quantity, low_quantity_threshold, unit, date, branchId, server_id, "
                          "sync_status, updated_at) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?, 'pending', ?)");
}

QVariantList insertValues(const ProductsModel& p, const QString& now)
{
    QVariantList values{Fields::bind(p.id)};
    values << writtenValues(p) << now;
    return values;
}

QString updateStatement()
{
    return QStringLiteral("UPDATE products SET item_code = ?, item_name = ?, category = ?, manufacture = ?, "
                          "brand = ?, p_price = ?, s_price = ?, margin = ?, quantity = ?, "
                          "low_quantity_threshold = ?, unit = ?, date = ?, branchId = ?, server_id = ?, "
                          "sync_status = 'pending', updated_at = ? WHERE id = ?");
}

QVariantList updateValues(const ProductsModel& p, const QString& now)
{
    return writtenValues(p) << now << Fields::bind(p.id);
}

} // namespace ProductWrites
