/*
 * Holds salary payments as a flat list and announces each change to the attached views. Changes
 * must go through these methods, as views rely on the begin and end calls around them.
 */
#include "payroll/SalaryListModel.h"

int SalaryListModel::rowOf(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows.at(i).id == id)
            return i;
    return -1;
}

void SalaryListModel::reset(QList<EmployeeSalaryModel> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void SalaryListModel::insert(int row, const EmployeeSalaryModel& salary)
{
    // Valid rows run from 0 to the current size; the size itself appends.
    beginInsertRows({}, row, row);
    m_rows.insert(row, salary);
    endInsertRows();
}

void SalaryListModel::replace(int row, const EmployeeSalaryModel& salary)
{
    // The row must exist, so a -1 from rowOf has to be caught by the caller.
    m_rows[row] = salary;
    emit dataChanged(index(row), index(row));
}

void SalaryListModel::remove(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.removeAt(row);
    endRemoveRows();
}

int SalaryListModel::rowCount(const QModelIndex& parent) const
{
    // Items have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SalaryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const EmployeeSalaryModel& s = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return s.paid_on;
    case IdRole:
        return s.id;
    case AmountRole:
        return s.amount;
    case SyncStatusRole:
        return s.sync_status;
    default:
        return {};
    }
}
