#pragma once
#include "core/ListWindow.h"

#include <QAbstractTableModel>

#include <functional>
#include <memory>

// One column of a list: its heading and how a row gives a cell's values by role
// (display text, alignment, colours, ...; an invalid variant for the rest).
struct ListColumn {
    QString heading;
    std::function<QVariant(const sql::Row& row, int role)> cell;

    // The text of one field, aligned; numbers and money go through text.
    static ListColumn field(const QString& heading, const QString& name,
                            Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter,
                            std::function<QString(const QVariant&)> text = {});
};

// A table model over a ListWindow: rows are read as the view asks for them,
// one page at a time, so a list of any length costs the rows on screen.
// refresh() re-reads in place: the scroll position stays, the selection and
// current row follow their keys, and a changed count inserts or removes rows
// instead of resetting the view.
class ListWindowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The whole row (a QVariantMap) under this role, for delegates.
    static constexpr int RowRole = Qt::UserRole + 100;
    static constexpr int KeyRole = Qt::UserRole + 101;

    ListWindowModel(ListQuery query, QList<ListColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    ListWindow& window() { return *m_window; }
    sql::Row rowAt(int row) const;
    QVariant keyAt(int row) const;
    int rowOfKey(const QVariant& key) const;

    void setSearch(const QString& text);
    void setFilter(const QString& condition, const sql::Params& args = {});
    // Reads the list again after a write, keeping the view where it was.
    void refresh();

signals:
    // After every change of the rows: the number of rows now.
    void refreshed(int count);

private:
    // The rows were narrowed or re-ordered: views start again from the top.
    void reset();

    std::unique_ptr<ListWindow> m_window;
    QList<ListColumn> m_columns;
    int m_count = 0;
};
