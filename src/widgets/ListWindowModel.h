#pragma once
#include "core/ListWindow.h"

#include <QAbstractTableModel>

#include <atomic>
#include <functional>
#include <memory>

struct ListRead;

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
//
// A search, a filter or a refresh reads the list again: a short read at once,
// a longer one on a worker (ListRead), a newer one stopping it. Until it comes
// in, the rows shown stay those of the last read (reading() is true).
// refresh() re-reads in place: the scroll position stays, the selection and
// current row follow their records by key (the keys remembered while their
// rows were shown), and a changed count inserts or removes rows instead of
// resetting the view. A failed read never throws: the rows read nothing until
// refresh(), and failed() tells the views.
class ListWindowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The whole row (a QVariantMap) under this role, for delegates.
    static constexpr int RowRole = Qt::UserRole + 100;
    static constexpr int KeyRole = Qt::UserRole + 101;

    ListWindowModel(ListQuery query, QList<ListColumn> columns, QObject* parent = nullptr);
    ~ListWindowModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The rows shown (what the last read let through).
    ListWindow& window() { return *m_window; }
    const ListWindow& window() const { return *m_window; }
    sql::Row rowAt(int row) const;
    QVariant keyAt(int row) const;
    int rowOfKey(const QVariant& key) const;

    void setSearch(const QString& text);
    void setFilter(const QString& condition, const sql::Params& args = {});
    // Reads the list again after a write, keeping the view where it was.
    void refresh();

    // Figures over the rows let through (expressions of the select, "" none),
    // read off the window's thread after each read; figuresRead() says they
    // came in (never before the call that asked returns).
    void setFigures(const QString& expressions);
    const sql::Row& figures() const { return m_figures; }

    // A read is out: the rows shown are those of the one before.
    bool reading() const { return m_reading; }
    // The list holds rows before its search and filter narrow them.
    bool anyRow() const { return m_anyRow; }
    // Why the last read failed ("" it did not).
    const QString& failure() const { return m_failure; }

    // The keys of the held rows (selection, current row) as they read now,
    // for a view whose selection changed: a write may move their rows later.
    void rememberHeld() const;

signals:
    // After every change of the rows: the number of rows now.
    void refreshed(int count);
    void figuresRead();
    // A read failed (shown or while painting); refresh() tries again.
    void failed(const QString& why);

private:
    enum class Read { InPlace, Anew };
    // Reads the wanted state again: at once when short, else aside.
    void ask(Read kind);
    void apply(Read kind, ListRead& read);
    void applyInPlace(ListRead& read);
    void askFigures();
    void fail(const QString& why) const;
    // The keys of the held rows whose pages are kept, before a read drops them.
    void keepHeldKeys() const;
    // The key a held row showed (remembered, in a kept page, else read now).
    QVariant heldKey(int row) const;

    std::unique_ptr<ListWindow> m_window;
    // The search and filter asked for last (its pages are never read).
    ListWindow m_wanted;
    QList<ListColumn> m_columns;
    int m_count = 0;
    bool m_anyRow = false;
    bool m_reading = false;
    // A search or filter asked for is not shown yet: the next read resets the views.
    bool m_resetOwed = false;
    int m_asked = 0;
    std::shared_ptr<std::atomic_bool> m_stop;
    // The held rows a refresh asked the read to place, by the row they held.
    QList<int> m_placing;
    QString m_figureExpressions;
    sql::Row m_figures;
    int m_figuresAsked = 0;
    std::shared_ptr<std::atomic_bool> m_figuresStop;
    mutable QHash<int, QVariant> m_heldKeys;
    mutable QString m_failure;
};
