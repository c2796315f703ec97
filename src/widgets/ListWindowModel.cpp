#include "widgets/ListWindowModel.h"

ListColumn ListColumn::field(const QString& heading, const QString& name, Qt::Alignment align,
                             std::function<QString(const QVariant&)> text)
{
    return {heading, [name, align, text = std::move(text)](const sql::Row& row, int role) -> QVariant {
                if (role == Qt::DisplayRole) {
                    const QVariant v = row.value(name);
                    return text ? text(v) : v.toString();
                }
                if (role == Qt::TextAlignmentRole)
                    return int(align);
                return {};
            }};
}

ListWindowModel::ListWindowModel(ListQuery query, QList<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_window(std::make_unique<ListWindow>(std::move(query)))
    , m_columns(std::move(columns))
{
    m_count = m_window->count();
}

int ListWindowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int ListWindowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

sql::Row ListWindowModel::rowAt(int row) const
{
    return row >= 0 && row < m_count ? m_window->row(row) : sql::Row();
}

QVariant ListWindowModel::keyAt(int row) const
{
    return row >= 0 && row < m_count ? m_window->keyAt(row) : QVariant();
}

int ListWindowModel::rowOfKey(const QVariant& key) const
{
    return m_window->rowOfKey(key);
}

QVariant ListWindowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || index.column() >= m_columns.size())
        return {};
    const sql::Row row = m_window->row(index.row());
    if (role == RowRole)
        return row;
    if (role == KeyRole)
        return m_window->keyAt(index.row());
    const auto& cell = m_columns.at(index.column()).cell;
    return cell ? cell(row, role) : QVariant();
}

QVariant ListWindowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).heading;
    return {};
}

void ListWindowModel::setSearch(const QString& text)
{
    if (text == m_window->search())
        return;
    m_window->setSearch(text);
    reset();
}

void ListWindowModel::setFilter(const QString& condition, const sql::Params& args)
{
    m_window->setFilter(condition, args);
    reset();
}

void ListWindowModel::reset()
{
    beginResetModel();
    m_count = m_window->count();
    endResetModel();
    emit refreshed(m_count);
}

void ListWindowModel::refresh()
{
    // The keys of the rows the views hold on to (selection, current row), as
    // they were read: the table may have changed under them since.
    const QModelIndexList held = persistentIndexList();
    QList<QVariant> keys;
    keys.reserve(held.size());
    for (const QModelIndex& i : held) {
        const QVariant seen = m_window->readKeyAt(i.row());
        keys << (seen.isValid() ? seen : m_window->keyAt(i.row()));
    }

    m_window->invalidate();
    const int count = m_window->count();
    if (count > m_count) {
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    }
    if (!held.isEmpty()) {
        emit layoutAboutToBeChanged();
        QModelIndexList moved;
        moved.reserve(held.size());
        for (int i = 0; i < held.size(); ++i) {
            const int row = m_window->rowOfKey(keys.at(i), held.at(i).row());
            moved << (row >= 0 && row < count ? index(row, held.at(i).column()) : QModelIndex());
        }
        changePersistentIndexList(held, moved);
        emit layoutChanged();
    }
    if (count < m_count) {
        beginRemoveRows({}, count, m_count - 1);
        m_count = count;
        endRemoveRows();
    }
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(m_count - 1, int(m_columns.size()) - 1));
    emit refreshed(m_count);
}
