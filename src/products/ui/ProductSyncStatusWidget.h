#pragma once
#include <QWidget>

class QLabel;
class QToolButton;
class ProductsController;
class Spinner;

// The products sync indicator of the products screen's header: a sync button
// while no cycle runs, else a pill for "syncing", "synced" or "error" (nothing
// for any other status). Follows the registered ProductsController.
class ProductSyncStatusWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProductSyncStatusWidget(QWidget* parent = nullptr);

    // What shows now: "button", "syncing", "synced", "error" or "" (nothing).
    QString state() const { return m_state; }

private:
    void refresh();

    ProductsController* m_controller;
    QToolButton* m_button;
    QWidget* m_pill;
    Spinner* m_spinner;
    QLabel* m_pillIcon;
    QLabel* m_pillText;
    QString m_state;
};
