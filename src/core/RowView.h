#pragma once
#include "core/Sql.h"

#include <QByteArrayList>

#include <functional>
#include <utility>
#include <vector>

namespace sql {

// The column positions of one statement, found by name once and then
// remembered in reading order: a record reads its fields in the same order on
// every row, so each look-up after the first row is one name compare.
class ColumnIndex {
public:
    explicit ColumnIndex(SQLite::Statement& st);
    // The column's position, -1 when the statement has no such column.
    int of(const char* name) const;
    // Called before each row: the look-ups start again from the first.
    void rewind() const { m_next = 0; }

private:
    QByteArrayList m_names;
    mutable std::vector<std::pair<QByteArray, int>> m_seen;
    mutable size_t m_next = 0;
};

// One row's values by column name, from a map (a download, a pushed item) or
// straight from a statement's current row, so a record has one reader for
// both and a large list is read without a map per row.
class RowView {
public:
    RowView(const Row& map) // NOLINT: a map is a row
        : m_map(&map)
    {
    }
    RowView(SQLite::Statement& st, const ColumnIndex& columns)
        : m_st(&st)
        , m_columns(&columns)
    {
    }
    // The value as a map would hold it: a null variant for NULL or a missing column.
    QVariant value(const char* column) const;

private:
    const Row* m_map = nullptr;
    SQLite::Statement* m_st = nullptr;
    const ColumnIndex* m_columns = nullptr;
};

// Runs a query and hands fn a view of each row as it is read.
void eachRow(const QString& statement, const Params& params, const std::function<void(const RowView&)>& fn);

} // namespace sql
