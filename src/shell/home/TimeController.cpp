/*
 * Reads the system clock once a second from onInit() on, and keeps the last published time in
 * m_current, from which the texts are made.
 */
#include "shell/home/TimeController.h"

#include "i18n/I18n.h"

TimeController::TimeController(QObject* parent)
    : Controller(parent)
{
    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(QDateTime::currentDateTime()); });
}

void TimeController::onInit()
{
    m_timer.start();
}

QString TimeController::hour() const
{
    // Midnight and noon both give 0, shown as "12"; 15:05 gives 3, padded to "03".
    const int h = m_current.time().hour() % 12;
    return QStringLiteral("%1").arg(h == 0 ? 12 : h, 2, 10, QLatin1Char('0'));
}

QString TimeController::minute() const
{
    return QStringLiteral("%1").arg(m_current.time().minute(), 2, 10, QLatin1Char('0'));
}

QString TimeController::period() const
{
    return m_current.time().hour() < 12 ? tk("am") : tk("pm");
}

void TimeController::tick(const QDateTime& now)
{
    if (now.time().minute() == m_current.time().minute())
        return;
    m_current = now;
    emit currentTimeChanged();
}
