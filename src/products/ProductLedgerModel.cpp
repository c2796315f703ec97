/*
 * Builds a ledger model from a variant map, a JSON object or a statement's current row, and turns
 * it back into JSON for the upload. The field rules stand once, in build; the sources differ just
 * in the getter they hand it, which answers a key with a QVariant. A statement's column positions
 * are looked up by columnsOf before its first row is read and then serve its other rows too.
 */
#include "products/ProductLedgerModel.h"

#include "core/Fields.h"
#include "core/Sql.h"
#include "products/ProductColumns.h"
#include "products/ProductsModel.h"

#include <SQLiteCpp/Statement.h>

namespace {

template <class Get>
ProductLedgerModel build(Get get)
{
    using namespace Fields;
    // The first key, or the second when the first is absent or empty.
    const auto either = [&](const char* first, const char* second) {
        const QVariant v = get(QString::fromLatin1(first));
        // Zero counts as present: sno 0 beside SNO 7 passes on 0, while an empty text in sno
        // passes on 7.
        if (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
            return get(QString::fromLatin1(second));
        return v;
    };
    const auto text = [&](const char* key) { return strictText(get(QString::fromLatin1(key)), key); };
    ProductLedgerModel m;
    m.sno = strictInt(either("sno", "SNO"));
    m.invoice_no = strictInt(either("invoice_no", "invoiceNo"));
    m.item_code = strictInt(either("item_code", "Item_Code"));
    m.sync_status = text("sync_status");
    // The field has no empty state, so a source without the flag yields a row that counts as not
    // deleted.
    m.is_deleted = int(strictInt(get(QStringLiteral("is_deleted"))).value_or(0));
    m.updated_at = text("updated_at");
    m.server_id = text("server_id");
    m.available_quantity = strictReal(either("available_quantity", "Avaliable_Quantity"));
    m.purchase_quantity = strictReal(either("purchase_quantity", "Purchase_Quantity"));
    m.margin = strictReal(get(QStringLiteral("margin")));
    m.purchase_return = strictReal(either("purchase_return", "Purchase_Return"));
    m.sale_quantity = strictReal(either("sale_quantity", "Sale_Quantity"));
    m.sale_return = strictReal(either("sale_return", "Sale_Return"));
    m.remaining_quantity = strictReal(either("remaining_quantity", "Remanaing_Quantity"));
    m.description = strictText(either("description", "Description"), "description");
    m.date = text("date");
    m.time = text("time");
    m.branchId = strictInt(get(QStringLiteral("branchId"))).value_or(0);
    return m;
}

} // namespace

ProductLedgerModel ProductLedgerModel::fromMap(const QVariantMap& map)
{
    return build([&](const QString& key) { return map.value(key); });
}

ProductLedgerModel ProductLedgerModel::fromJson(const QJsonObject& object)
{
    return build([&](const QString& key) { return Fields::fromJson(object.value(key)); });
}

QHash<QString, int> ProductLedgerModel::columnsOf(SQLite::Statement& st)
{
    QHash<QString, int> columns;
    // Going by name lets a query put extra columns in front, as ProductLedgerRows::each does with
    // ledger_rowid.
    for (int i = 0; i < st.getColumnCount(); ++i)
        columns.insert(QString::fromUtf8(st.getColumnName(i)), i);
    return columns;
}

ProductLedgerModel ProductLedgerModel::fromStatement(SQLite::Statement& st, const QHash<QString, int>& columns,
                                                     TextPool* pool)
{
    return build([&](const QString& key) {
        const int at = columns.value(key, -1);
        // A column the query did not select reads as an invalid value, which sends either on to
        // its second key.
        if (at < 0)
            return QVariant();
        const SQLite::Column c = st.getColumn(at);
        const bool shared = key == QLatin1String("date") || key == QLatin1String("sync_status");
        // A date stored as a number bypasses the pool, so it is not turned into text before
        // strictText judges it.
        if (pool && shared && c.isText())
            return QVariant(pool->get(c.getText(), c.getBytes()));
        return sql::columnValue(c);
    });
}

QJsonObject ProductLedgerModel::toMap() const
{
    return Columns::object(ProductColumns::ledger(), *this);
}
