#include "products/ProductsModel.h"

#include "core/Sql.h"
#include "core/Fields.h"

#include <QStringList>

#include <SQLiteCpp/Statement.h>

namespace {

// Field order shared by every reader (and by the column list of fetches).
enum Field {
    Id, ItemCode, ItemName, Category, Manufacture, Brand, PPrice, SPrice, Margin, Quantity, LowQty, Unit, Date,
    BranchId, ServerId, IsDeleted, SyncStatus, FieldCount
};
const char* const kKeys[FieldCount] = {"id", "item_code", "item_name", "category", "manufacture", "brand", "p_price",
                                       "s_price", "margin", "quantity", "low_quantity_threshold", "unit", "date",
                                       "branchId", "server_id", "is_deleted", "sync_status"};

QString key(int f)
{
    return QString::fromLatin1(kKeys[f]);
}

template <class Get>
ProductsModel build(Get get)
{
    using namespace Fields;
    const auto text = [&](Field f) { return strictText(get(f), kKeys[f]); };
    ProductsModel m;
    m.id = strictInt(get(Id));
    m.item_code = strictInt(get(ItemCode));
    m.item_name = text(ItemName);
    m.category = text(Category);
    m.manufacture = text(Manufacture);
    m.brand = text(Brand);
    m.p_price = strictAmount(get(PPrice));
    m.s_price = strictAmount(get(SPrice));
    m.margin = strictAmount(get(Margin));
    m.quantity = strictReal(get(Quantity));
    m.low_quantity_threshold = strictReal(get(LowQty)).value_or(5.0);
    m.unit = text(Unit);
    m.date = text(Date);
    m.branchId = strictInt(get(BranchId));
    m.server_id = text(ServerId);
    m.is_deleted = int(strictInt(get(IsDeleted)).value_or(0));
    m.sync_status = text(SyncStatus).value_or(QStringLiteral("pending"));
    return m;
}

} // namespace

ProductsModel ProductsModel::fromMap(const QVariantMap& map)
{
    return build([&](int f) { return map.value(key(f)); });
}

ProductsModel ProductsModel::fromJson(const QJsonObject& object)
{
    return build([&](int f) { return Fields::fromJson(object.value(QLatin1StringView(kKeys[f]))); });
}

QString ProductsModel::columnList()
{
    QStringList cols;
    for (const char* k : kKeys)
        cols << sql::quoteIdentifier(QString::fromLatin1(k));
    return cols.join(QStringLiteral(", "));
}

ProductsModel ProductsModel::fromStatement(SQLite::Statement& st, int firstColumn, TextPool* pool)
{
    return build([&](int f) {
        const SQLite::Column c = st.getColumn(firstColumn + f);
        const bool shared = f == Category || f == Manufacture || f == Brand || f == Unit || f == Date || f == SyncStatus;
        if (pool && shared && c.isText())
            return QVariant(pool->get(c.getText(), c.getBytes()));
        return sql::columnValue(c);
    });
}

QString TextPool::get(const char* utf8, int bytes)
{
    const std::string_view key(utf8, size_t(bytes));
    auto it = m_texts.find(key);
    if (it == m_texts.end())
        it = m_texts.emplace(std::string(key), QString::fromUtf8(utf8, bytes)).first;
    return it->second;
}

std::optional<qint64> ProductsModel::_parseInt(const QVariant& v)
{
    return Fields::strictInt(v);
}
