#pragma once
#include "products/ProductsModel.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <vector>

// A row of the products table as read, with its rowid (the list's order).
struct ProductRow {
    qint64 rowid = 0;
    ProductsModel model;
};

// The catalogue's rows in table order, with the keys that find them without a
// scan (item code, id) and each row's search key.
class ProductList {
public:
    // What a change touched: positions changed in place, rows appended at the
    // end; reset when rows came or went elsewhere.
    struct Touch {
        QList<int> updated;
        QList<int> appended;
        bool reset = false;
    };

    const QList<ProductsModel>& rows() const { return m_products; }
    int size() const { return int(m_products.size()); }
    qint64 lastRowid() const { return m_rowids.empty() ? 0 : m_rowids.back(); }
    qint64 rowidAt(int pos) const { return m_rowids[size_t(pos)]; }
    // The list entry of a rowid, or -1.
    int positionOfRowid(qint64 rowid) const;

    void clear();
    // Takes a whole read; a row read again with the same name, category and
    // brand keeps its search key, so a reload makes keys only for changed texts.
    void replace(QList<ProductsModel> rows, std::vector<qint64> rowids);
    // A row read after the last one.
    void append(qint64 rowid, ProductsModel model);
    // Puts rows just written (or re-read) in table order; rows past the
    // watermark that are not in the list yet are left to their slice.
    Touch apply(QList<ProductRow> rows, qint64 watermark);
    void setSyncStatus(int pos, const QString& status) { m_products[pos].sync_status = status; }

    // With a branch, the first product of that branch; without, the first of any.
    const ProductsModel* findByItemCode(qint64 itemCode, std::optional<qint64> branchId) const;
    int positionOfId(qint64 id) const { return m_idIndex.value(id, -1); }

    // Name, category and brand case-folded into one text with a line break after
    // each, the name first; made at the first search that needs it.
    const QString& searchKey(int pos) const;
    void buildSearchKeys() const;

private:
    void rebuildIndexes();
    void indexAppended(int pos);

    QList<ProductsModel> m_products;
    std::vector<qint64> m_rowids;  // rowid of each list entry, ascending
    QHash<qint64, int> m_codeHead; // item code -> first position
    std::vector<int> m_codeNext;   // next position with the same item code, -1 at the end
    QHash<qint64, int> m_idIndex;  // id -> first position
    // Per position, in step with the list; an empty one is made at the next search.
    mutable std::vector<QString> m_searchKeys;
};
