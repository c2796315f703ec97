#pragma once
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace SQLite { class Statement; }
class TextPool;

// One stock movement of one product (a row of product_ledger, or a server map).
// Every field may be empty except is_deleted and branchId.
struct ProductLedgerModel {
    std::optional<qint64> sno;
    std::optional<qint64> invoice_no;
    std::optional<qint64> item_code;
    std::optional<QString> sync_status;
    int is_deleted = 0;
    std::optional<QString> updated_at;
    std::optional<QString> server_id;
    std::optional<double> available_quantity;
    std::optional<double> purchase_quantity;
    std::optional<double> margin;
    std::optional<double> purchase_return;
    std::optional<double> sale_quantity;
    std::optional<double> sale_return;
    std::optional<double> remaining_quantity;
    std::optional<QString> description;
    std::optional<QString> date;
    std::optional<QString> time;
    qint64 branchId = 0;

    // Reads the column names, falling back to the server's older keys ("SNO",
    // "Item_Code", "Avaliable_Quantity", ...) when a column key is absent or
    // empty. Throws Fields::BadField when a text field holds something else.
    static ProductLedgerModel fromMap(const QVariantMap& map);
    static ProductLedgerModel fromJson(const QJsonObject& object);
    // The current row of a statement over product_ledger, read straight from its
    // columns (columnsOf names their positions once per statement); the pool
    // shares the texts many rows repeat.
    static QHash<QString, int> columnsOf(SQLite::Statement& st);
    static ProductLedgerModel fromStatement(SQLite::Statement& st, const QHash<QString, int>& columns,
                                            TextPool* pool = nullptr);
    // The map the upload sends.
    QJsonObject toMap() const;

    bool operator==(const ProductLedgerModel&) const = default;
};
