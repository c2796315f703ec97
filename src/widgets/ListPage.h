#pragma once
#include "widgets/Icons.h"
#include "widgets/ItemViews.h"

#include <QDate>
#include <QWidget>

#include <optional>

class EmptyState;
class ListWindowModel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// A button in the actions column of a list row.
struct ListRowButton {
    int action = 0;
    Icons::Kind icon = Icons::Kind::Edit;
    QColor color;
    QString tooltip;
};

// Draws a list row: text cells from the model's display, alignment and
// foreground roles, and the last column's icon buttons (when there are any).
class ListRowDelegate : public ActionDelegate {
    Q_OBJECT
public:
    ListRowDelegate(QList<ListRowButton> buttons, std::optional<int> rowAction, QObject* parent = nullptr);

    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QList<ListRowButton> m_buttons;
};

// The shape the list screens share: a header band with the title, the search
// field, an optional period button and the screen's own buttons; below it
// the empty state when nothing is recorded, "no match" when the search or
// period lets nothing through, else the table drawn by one delegate. Actions
// are reported by the row's key, never by its position.
class ListPage : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString title;
        QString searchHint;
        Icons::Kind emptyIcon = Icons::Kind::Receipt;
        QString emptyLine, emptyHint;
        QString noMatch; // "" : a narrowed list shows its empty table
    };
    struct Shape {
        QList<int> shares;         // the columns' shares of the width
        int rowHeight = 56;
        QList<ListRowButton> buttons; // in the last column
        std::optional<int> rowAction; // a click elsewhere on a row
        bool period = false;       // a period button in the header
    };

    ListPage(ListWindowModel* model, Texts texts, Shape shape, QWidget* parent = nullptr);

    // The header's row, for the screen's own buttons (added at its end).
    QHBoxLayout* headerRow() const { return m_header; }
    QLineEdit* searchField() const { return m_search; }
    ShareTableView* table() const { return m_table; }
    EmptyState* emptyState() const { return m_empty; }
    QPushButton* periodButton() const { return m_periodButton; }
    ListWindowModel* model() const { return m_model; }
    // Puts a widget between the header and the list (totals, a form).
    void insertAboveList(QWidget* w);
    // Puts a widget at the list's start side (a form beside the list).
    void insertBesideList(QWidget* w);
    QStackedWidget* body() const { return m_body; }
    // "empty", "noMatch" or "table".
    QString bodyShown() const;

    // The period chosen with the period button (none: every date).
    std::optional<std::pair<QDate, QDate>> period() const { return m_period; }
    void setPeriod(std::optional<std::pair<QDate, QDate>> period);

signals:
    void actionTriggered(const QVariant& key, int action);
    // The period button chose a period (the screen filters by it).
    void periodChanged();

private:
    void showBody();
    QWidget* buildNoMatch();

    ListWindowModel* m_model;
    Texts m_texts;
    QHBoxLayout* m_header = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_periodButton = nullptr;
    QStackedWidget* m_body = nullptr;
    EmptyState* m_empty = nullptr;
    ShareTableView* m_table = nullptr;
    std::optional<std::pair<QDate, QDate>> m_period;
    QVBoxLayout* m_column = nullptr;
    QHBoxLayout* m_row = nullptr;
};
