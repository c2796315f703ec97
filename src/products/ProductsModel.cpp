/*
 * Turns a JSON object, a variant map or an SQL row into a product, each by way of the column table
 * in ProductColumns. JSON becomes a map first. Rows are read by position, so a statement must
 * select columnList() in its order.
 */
#include "products/ProductsModel.h"

#include "core/Fields.h"
#include "core/Sql.h"
#include "products/ProductColumns.h"

#include <QStringList>

#include <SQLiteCpp/Statement.h>

ProductsModel ProductsModel::fromMap(const QVariantMap& map)
{
    return Columns::read(ProductColumns::products(), map);
}

ProductsModel ProductsModel::fromJson(const QJsonObject& object)
{
    return fromMap(Columns::elementMap(object));
}

QString ProductsModel::columnList()
{
    QStringList cols;
    for (const QString& c : Columns::readByValue(ProductColumns::products()))
        cols << sql::quoteIdentifier(c);
    return cols.join(QStringLiteral(", "));
}

ProductsModel ProductsModel::fromStatement(SQLite::Statement& st, int firstColumn, TextPool* pool)
{
    // Built once, with one flag per column that has readValue, so that index f counts selected
    // columns and not the whole table.
    static const std::vector<bool> pooled = [] {
        std::vector<bool> out;
        for (const auto& c : ProductColumns::products())
            if (c.readValue)
                out.push_back(c.repeats);
        return out;
    }();
    return Columns::readAt(ProductColumns::products(), [&](int f) {
        const SQLite::Column c = st.getColumn(firstColumn + f);
        if (pool && pooled[size_t(f)] && c.isText())
            return QVariant(pool->get(c.getText(), c.getBytes()));
        return sql::columnValue(c);
    });
}

QString TextPool::get(const char* utf8, int bytes)
{
    // The view borrows the statement's bytes; a hit copies and decodes nothing, while a miss
    // stores its own key.
    const std::string_view key(utf8, size_t(bytes));
    auto it = m_texts.find(key);
    if (it == m_texts.end())
        it = m_texts.emplace(std::string(key), QString::fromUtf8(utf8, bytes)).first;
    return it->second;
}
