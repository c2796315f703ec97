#pragma once
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class ShopDetailsController;

// The header indicator of the business record's sync: a sync button while no
// sync or upload runs, else a pill for "syncing", "synced" or "error"
// (nothing for "idle").
class BusinessSyncStatusWidget : public QWidget {
    Q_OBJECT
public:
    BusinessSyncStatusWidget(ShopDetailsController* controller, std::function<void()> onSync,
                             QWidget* parent = nullptr);

    // What shows now: "button", "syncing", "synced", "error" or "" (nothing).
    QString state() const { return m_state; }

private:
    void refresh();

    ShopDetailsController* m_controller;
    std::function<void()> m_onSync;
    QToolButton* m_button;
    QWidget* m_pill;
    QLabel* m_pillIcon;
    QLabel* m_pillText;
    QString m_state;
};
