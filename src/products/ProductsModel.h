#pragma once
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace SQLite { class Statement; }

// Shares one copy of texts that repeat across many rows (units, categories,
// dates, sync states), looked up by their UTF-8 bytes before any decoding.
class TextPool {
public:
    QString get(const char* utf8, int bytes);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, QString, Hash, std::equal_to<>> m_texts;
};

// One product (a row of the products table, or a product map from the server).
// Every field may be empty except low_quantity_threshold.
struct ProductsModel {
    std::optional<qint64> id;
    std::optional<qint64> item_code;
    std::optional<QString> item_name;
    std::optional<QString> category;
    std::optional<QString> manufacture;
    std::optional<QString> brand;
    std::optional<double> p_price;
    std::optional<double> s_price;
    std::optional<double> margin;
    std::optional<double> quantity;
    double low_quantity_threshold = 5;
    std::optional<QString> unit;
    std::optional<QString> date;
    std::optional<qint64> branchId;
    std::optional<QString> server_id;
    int is_deleted = 0;
    QString sync_status = QStringLiteral("pending");

    // Throws Fields::BadField when a text field holds something else.
    static ProductsModel fromMap(const QVariantMap& map);
    static ProductsModel fromJson(const QJsonObject& object);
    // The columns fromStatement reads, in its order, for a SELECT list.
    static QString columnList();
    // Reads the row the statement stands on; columnList() starts at firstColumn.
    // With a pool, the repeating texts share their copies.
    static ProductsModel fromStatement(SQLite::Statement& st, int firstColumn = 0, TextPool* pool = nullptr);

    bool operator==(const ProductsModel&) const = default;
};
