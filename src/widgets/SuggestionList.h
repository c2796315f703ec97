#pragma once
#include "widgets/Icons.h"

#include <QAbstractListModel>
#include <QListView>
#include <QPointer>

#include <functional>

class QPropertyAnimation;

// One row of a suggestion list.
struct SuggestionRow {
    QString title;
    QString subtitle; // may hold a line break
    bool addNew = false; // the green "Add New: " row
};

// The rows of a suggestion list, asked of their owner when drawn: the list
// holds no copies, so a search over a large catalogue only hands over a count.
class SuggestionModel : public QAbstractListModel {
    Q_OBJECT
public:
    using RowFn = std::function<SuggestionRow(int)>;
    SuggestionModel(std::function<int()> count, RowFn row, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    SuggestionRow rowAt(int row) const { return m_row(row); }
    int highlighted() const { return m_highlighted; }
    // Takes the rows again and the highlighted one.
    void refresh(int highlighted);

private:
    std::function<int()> m_count;
    RowFn m_row;
    int m_rows = 0;
    int m_highlighted = -1;
};

// A raised list of suggestions floating under a search field, in the field's
// window as it is when the list is shown, rows of a fixed 72 px (the scroll
// position follows the highlight without measuring rows), at most 200 px
// high. A click reports the row; the keys stay with the field.
class SuggestionList : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 72;
    static constexpr int kMaxHeight = 200;

    // icon: the icon of an ordinary row; widthShare: the most of the window's
    // width the list may take.
    SuggestionList(Icons::Kind icon, double widthShare, std::function<int()> count, SuggestionModel::RowFn row,
                   QWidget* field);

    SuggestionModel* suggestions() const { return m_model; }
    // Takes the rows again; shown under the field while there are any.
    void refresh(int highlighted);
    // Keeps the highlighted row in view (animated).
    void scrollToHighlighted();
    // The scroll offset that shows row `row` whole: top, bottom or unchanged.
    static int offsetFor(int row, int offset, int visible);

signals:
    void chosen(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place();

    QPointer<QWidget> m_field;
    double m_widthShare;
    SuggestionModel* m_model;
    QPropertyAnimation* m_scroll;
};

// A suggestion list made when it first has rows to show: a till opens without
// building (and styling) the lists it may never show.
class LazySuggestionList : public QObject {
    Q_OBJECT
public:
    LazySuggestionList(Icons::Kind icon, double widthShare, std::function<int()> count, SuggestionModel::RowFn row,
                       QWidget* field);

    // The list, made now if it was not yet.
    SuggestionList* list();
    // As SuggestionList::refresh; with no rows and no list, nothing is made.
    void refresh(int highlighted);
    void scrollToHighlighted();

signals:
    void chosen(int row);

private:
    Icons::Kind m_icon;
    double m_widthShare;
    std::function<int()> m_count;
    SuggestionModel::RowFn m_row;
    QPointer<QWidget> m_field;
    QPointer<SuggestionList> m_list;
};
