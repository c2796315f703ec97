/*
 * Derives both statements and their values from one column list, ProductColumns::products(), so
 * that placeholders and values agree in number and order. The caller must pair insertStatement
 * with insertValues and updateStatement with updateValues, because the values are matched by
 * position alone.
 */
#include "products/ProductWrites.h"

#include "core/Fields.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "products/ProductColumns.h"

namespace ProductWrites {
namespace {

const QStringList& written()
{
    static const QStringList columns = Columns::storedColumns(ProductColumns::products());
    return columns;
}

} // namespace

QVariantList writtenValues(const ProductsModel& p)
{
    return Columns::storedValues(ProductColumns::products(), p);
}

QString insertStatement()
{
    // With two written columns the values read (?,?,?, 'pending', ?): the id, the two columns,
    // then the time, just as insertValues lists them.
    static const QString statement = QStringLiteral("INSERT INTO products (id, ") + written().join(QStringLiteral(", "))
        + QStringLiteral(", sync_status, updated_at) VALUES (?,") + QStringLiteral("?,").repeated(int(written().size()))
        + QStringLiteral(" 'pending', ?)");
    return statement;
}

QVariantList insertValues(const ProductsModel& p, const QString& now)
{
    QVariantList values{Fields::bind(p.id)};
    values << writtenValues(p) << now;
    return values;
}

QString updateStatement()
{
    // The join puts " = ?, " between the names only, so the last name gets its " = ?" from the
    // text that follows.
    static const QString statement = QStringLiteral("UPDATE products SET ")
        + written().join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?, sync_status = 'pending', updated_at = ? WHERE id = ?");
    return statement;
}

QVariantList updateValues(const ProductsModel& p, const QString& now)
{
    return writtenValues(p) << now << Fields::bind(p.id);
}

Outcome withinBounds(const ProductsModel& p)
{
    // A missing text is measured as an empty one.
    const auto text = [](const std::optional<QString>& t) { return t.value_or(QString()); };
    return TooLong::check({{tk("product_name"), text(p.item_name)},
                           {tk("brand"), text(p.brand)},
                           {tk("category"), text(p.category)},
                           {tk("manufacturer"), text(p.manufacture)},
                           {tk("unit"), text(p.unit)}});
}

} // namespace ProductWrites
