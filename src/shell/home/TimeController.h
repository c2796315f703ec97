#pragma once
#include "core/Controller.h"

#include <QDateTime>
#include <QTimer>

// The clock of the home page: checks the time every second and publishes it
// when the minute has turned, so the clock redraws once a minute.
class TimeController : public Controller {
    Q_OBJECT
public:
    explicit TimeController(QObject* parent = nullptr);

    void onInit() override;

    QDateTime currentTime() const { return m_current; }
    QString hour() const;   // "01" to "12"
    QString minute() const; // "00" to "59"
    QString period() const; // "AM" or "PM"

    // One step of the loop with the time read.
    void tick(const QDateTime& now);

signals:
    void currentTimeChanged();

private:
    QDateTime m_current = QDateTime::currentDateTime();
    QTimer m_timer;
};
