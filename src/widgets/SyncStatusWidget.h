#pragma once
#include "widgets/Icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QToolButton;
class Spinner;

// The header indicator of one entity's sync: a sync button while no sync
// runs, else a pill for "syncing", "synced" or "error" (nothing for any other
// status, e.g. "idle"). It reads the entity's sync state through its source
// and shows it again at each refresh() (the caller connects its change signal).
class SyncStatusWidget : public QWidget {
    Q_OBJECT
public:
    struct Source {
        std::function<bool()> isSyncing;
        std::function<QString()> status; // a SyncState status text
        std::function<void()> sync;      // what the button starts
    };
    // The words and colours of one screen's indicator.
    struct Look {
        QString tooltip;
        QColor buttonColor;
        QString syncingText, syncedText, failedText;
        QColor syncingColor, syncedColor, failedColor;
        Icons::Kind syncingIcon = Icons::Kind::Sync; // without a spinner
        Icons::Kind syncedIcon = Icons::Kind::Verified;
        bool spinner = false; // turns while syncing, in place of the icon
        bool boldText = false;
        // While a sync runs with another status (e.g. "idle"): the button in
        // this colour (its state "button"), or nothing when unset.
        std::optional<QColor> otherStatusButton;

        // The usual look: a blue button and spinner, a green check when
        // synced, red "Sync Failed".
        static Look standard(const QString& tooltip, const QString& syncingText, const QString& syncedText);
    };

    SyncStatusWidget(Source source, Look look, QWidget* parent = nullptr);

    // What shows now: "button", "syncing", "synced", "error" or "" (nothing).
    QString state() const { return m_state; }
    void refresh();

private:
    Source m_source;
    Look m_look;
    QToolButton* m_button;
    QWidget* m_pill;
    Spinner* m_spinner = nullptr;
    QLabel* m_pillIcon;
    QLabel* m_pillText;
    QString m_state;
};
