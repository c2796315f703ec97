#pragma once
#include "payroll/EmployeeSalaryModel.h"

#include <QAbstractListModel>
#include <QList>

// The salary payments a controller holds, as a list model: a write changes,
// inserts or removes its one row (dataChanged, rowsInserted, rowsRemoved);
// only a whole load resets it.
class SalaryListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { IdRole = Qt::UserRole + 1, AmountRole, SyncStatusRole };

    using QAbstractListModel::QAbstractListModel;

    const QList<EmployeeSalaryModel>& rows() const { return m_rows; }
    // The row holding that payment, -1 when none does.
    int rowOf(qint64 id) const;

    void reset(QList<EmployeeSalaryModel> rows);
    void insert(int row, const EmployeeSalaryModel& salary);
    void replace(int row, const EmployeeSalaryModel& salary);
    void remove(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Display: the paid_on day; the roles: id, amount, sync_status.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<EmployeeSalaryModel> m_rows;
};
