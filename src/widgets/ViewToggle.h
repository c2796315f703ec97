#pragma once
#include <QWidget>

class QToolButton;

// The two adjoining view buttons of the catalogue screens (grid, list) with the
// tooltips "Grid View (Ctrl+G)" and "List View (Ctrl+L)", and the two keys,
// which work while the focus is anywhere on the page (LoggingActionDispatcher).
class ViewToggle : public QWidget {
    Q_OBJECT
public:
    // The keys are installed on page.
    explicit ViewToggle(QWidget* page, QWidget* parent = nullptr);

    bool isGrid() const { return m_grid; }
    // Tooltips of pages that say otherwise (fixed texts, "Table View").
    void setTooltips(const QString& grid, const QString& list);
    // Shows the choice (no signal).
    void showGrid(bool grid);

signals:
    // A button or a key asked for a view (also the one already shown).
    void requested(bool grid);

private:
    void restyle();

    QToolButton* m_gridButton;
    QToolButton* m_listButton;
    bool m_grid = false;
};
