/*
 * Keeps the products, their rowids and their search keys as parallel sequences in ascending rowid
 * order, so a rowid is found by binary search and its position serves the other two. Item codes
 * may repeat, so their index is a chain of positions; the id index holds one position per id. A
 * row added at the end extends both indexes, while a change that shifts positions or alters an
 * indexed field rebuilds them.
 */
#include "products/ProductList.h"

#include <QSet>

#include <algorithm>

namespace {

// The line breaks keep a search from matching across two fields; case folding
// lets a keystroke search with a plain (fast) comparison.
QString keyOf(const ProductsModel& p)
{
    // An absent field still adds its line break: name "Tea", no category and brand "Acme" give
    // "tea", two breaks, "acme" and a last break. A made key is thus never empty, which
    // buildSearchKeys relies on.
    QString key;
    for (const std::optional<QString>* field : {&p.item_name, &p.category, &p.brand}) {
        if (*field)
            key += (*field)->toCaseFolded();
        key += QLatin1Char('\n');
    }
    return key;
}

// Whether a row's search key, made from these fields, still holds for another version of it.
bool sameKeyFields(const ProductsModel& a, const ProductsModel& b)
{
    return a.item_name == b.item_name && a.category == b.category && a.brand == b.brand;
}

} // namespace

int ProductList::positionOfRowid(qint64 rowid) const
{
    const auto at = std::lower_bound(m_rowids.begin(), m_rowids.end(), rowid);
    return at != m_rowids.end() && *at == rowid ? int(at - m_rowids.begin()) : -1;
}

void ProductList::clear()
{
    m_products.clear();
    m_rowids.clear();
    m_searchKeys.clear();
    rebuildIndexes();
}

// Expects rowids in ascending order and as many as there are rows.
void ProductList::replace(QList<ProductsModel> rows, std::vector<qint64> rowids)
{
    std::vector<QString> keys;
    keys.reserve(rowids.size());
    const bool keep = m_searchKeys.size() == m_rowids.size();
    size_t old = 0;
    for (size_t i = 0; i < rowids.size(); ++i) {
        const qint64 rowid = rowids[i];
        const ProductsModel& m = rows.at(qsizetype(i));
        // Both sequences ascend, so old moves forward only and the merge takes one pass. With old
        // rowids 1, 3, 5 and new ones 3, 4, 5, the 3 and 5 can keep their keys, while 4 stops at
        // old 5, finds no match and gets a new key.
        while (keep && old < m_rowids.size() && m_rowids[old] < rowid)
            ++old;
        const bool same = keep && old < m_rowids.size() && m_rowids[old] == rowid
            && sameKeyFields(m_products.at(qsizetype(old)), m);
        keys.push_back(same ? m_searchKeys[old] : keyOf(m));
    }
    m_products = std::move(rows);
    m_rowids = std::move(rowids);
    m_searchKeys = std::move(keys);
    rebuildIndexes();
}

void ProductList::append(qint64 rowid, ProductsModel model)
{
    // The rowid must exceed the last one, or the binary searches break. The key is made from the
    // stored product because model has been moved from by then.
    m_products.append(std::move(model));
    m_rowids.push_back(rowid);
    m_searchKeys.push_back(keyOf(m_products.constLast()));
    indexAppended(int(m_products.size()) - 1);
}

ProductList::Touch ProductList::apply(QList<ProductRow> rows, qint64 watermark)
{
    // Many new rows (an import) grow the list in a few steps, not one per doubling.
    const qint64 last = lastRowid();
    // An upper bound: rows past the last rowid are counted even if they turn out deleted or are
    // left to their slice.
    const qsizetype room = m_products.size()
        + std::count_if(rows.cbegin(), rows.cend(), [last](const ProductRow& r) { return r.rowid > last; });
    if (room > m_products.capacity()) {
        m_products.reserve(std::max(room, 2 * m_products.capacity()));
        m_rowids.reserve(size_t(m_products.capacity()));
    }
    bool rebuild = false;
    Touch touch;
    QSet<int> updatedAt; // updated without a linear search per row
    for (ProductRow& r : rows) {
        const auto at = std::lower_bound(m_rowids.begin(), m_rowids.end(), r.rowid);
        const int pos = int(at - m_rowids.begin());
        const bool present = at != m_rowids.end() && *at == r.rowid;
        const bool visible = r.model.is_deleted == 0;
        // Skipping such a row keeps the end of the list free for the slices, which append in rowid
        // order.
        if (!present && r.rowid > watermark)
            continue; // not read yet: its slice reads it as it now is
        if (present && visible) {
            ProductsModel& old = m_products[pos];
            // Compared before the move below overwrites the old row. Other fields can change
            // without touching the indexes, as neither code chains nor ids depend on them.
            rebuild = rebuild || old.item_code != r.model.item_code || old.id != r.model.id;
            if (!sameKeyFields(old, r.model))
                m_searchKeys[size_t(pos)] = keyOf(r.model);
            old = std::move(r.model);
            if (!updatedAt.contains(pos)) {
                updatedAt.insert(pos);
                touch.updated.append(pos);
            }
        } else if (present) {
            // The product, key and rowid leave together, or later positions would pair a product
            // with another row's key. Positions already collected in touch may be shifted by this,
            // hence the reset.
            m_products.removeAt(pos);
            m_searchKeys.erase(m_searchKeys.begin() + pos);
            m_rowids.erase(at);
            rebuild = true;
            touch.reset = true;
        } else if (visible) {
            m_searchKeys.insert(m_searchKeys.begin() + pos, keyOf(r.model));
            m_products.insert(pos, std::move(r.model));
            m_rowids.insert(at, r.rowid);
            // The list has already grown, so this tests for the new last position. With a rebuild
            // pending the chains no longer match the positions, so the new row must wait for that
            // rebuild.
            if (pos == m_products.size() - 1 && !rebuild) {
                indexAppended(pos);
            } else {
                rebuild = true;
            }
            if (pos == m_products.size() - 1)
                touch.appended.append(pos);
            else
                touch.reset = true;
        }
    }
    // One rebuild serves the whole batch; the loop itself finds rows by rowid and never through
    // these indexes.
    if (rebuild)
        rebuildIndexes();
    return touch;
}

const ProductsModel* ProductList::findByItemCode(qint64 itemCode, std::optional<qint64> branchId) const
{
    // The chain runs in table order, so the first match is the earliest row. The returned pointer
    // leads into the list and must not be kept across a change to it.
    for (int pos = m_codeHead.value(itemCode, -1); pos >= 0; pos = m_codeNext[size_t(pos)]) {
        const ProductsModel& p = m_products.at(pos);
        if (!branchId || p.branchId == branchId)
            return &p;
    }
    return nullptr;
}

const QString& ProductList::searchKey(int pos) const
{
    return m_searchKeys[size_t(pos)];
}

void ProductList::buildSearchKeys() const
{
    // An empty key is one not made yet (a made key holds its line breaks).
    for (size_t i = 0; i < m_searchKeys.size(); ++i) {
        if (m_searchKeys[i].isEmpty())
            m_searchKeys[i] = keyOf(m_products.at(qsizetype(i)));
    }
}

void ProductList::rebuildIndexes()
{
    m_codeHead.clear();
    m_idIndex.clear();
    m_codeHead.reserve(m_products.size());
    m_idIndex.reserve(m_products.size());
    m_codeNext.assign(size_t(m_products.size()), -1);
    // Going backwards puts each row in front of its chain. For one code at positions 0, 2 and 5
    // the head becomes 5, then 2, then 0, and the links read 0 to 2 to 5. Likewise the last insert
    // for a repeated id is its lowest position.
    for (int i = int(m_products.size()) - 1; i >= 0; --i) {
        const ProductsModel& p = m_products.at(i);
        if (p.item_code) {
            auto it = m_codeHead.find(*p.item_code);
            if (it != m_codeHead.end()) {
                m_codeNext[size_t(i)] = *it;
                *it = i;
            } else {
                m_codeHead.insert(*p.item_code, i);
            }
        }
        if (p.id)
            m_idIndex.insert(*p.id, i);
    }
}

void ProductList::indexAppended(int pos)
{
    // The chain array must cover pos before a link can lead to it, so the indexes have to be in
    // step with the list up to the row before.
    m_codeNext.push_back(-1);
    const ProductsModel& p = m_products.at(pos);
    if (p.item_code) {
        auto it = m_codeHead.find(*p.item_code);
        if (it == m_codeHead.end()) {
            m_codeHead.insert(*p.item_code, pos);
        } else {
            int last = *it;
            // The new row goes behind the last one with its code, so the head stays the earliest,
            // as a rebuild would leave it.
            while (m_codeNext[size_t(last)] >= 0)
                last = m_codeNext[size_t(last)];
            m_codeNext[size_t(last)] = pos;
        }
    }
    if (p.id && !m_idIndex.contains(*p.id))
        m_idIndex.insert(*p.id, pos);
}
