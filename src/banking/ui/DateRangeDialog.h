#pragma once
#include <QDateTime>
#include <QDialog>
#include <QStringList>

#include <optional>

class QCalendarWidget;

// "Select Date Range" of the cash-flow and transactions pages: two calendars
// and quick buttons set a pending range; Apply takes it only when both ends
// are set.
class DateRangeDialog : public QDialog {
    Q_OBJECT
public:
    DateRangeDialog(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end,
                    const QStringList& quickLabels, QWidget* parent = nullptr);

    std::optional<QDateTime> pendingStart() const { return m_start; }
    std::optional<QDateTime> pendingEnd() const { return m_end; }
    void pickFrom(const QDate& day);
    void pickTo(const QDate& day);
    void quick(const QString& label);
    // Accepts when both ends are set; otherwise stays open.
    void apply();

    QCalendarWidget* fromCalendar() const { return m_from; }
    QCalendarWidget* toCalendar() const { return m_to; }

private:
    std::optional<QDateTime> m_start;
    std::optional<QDateTime> m_end;
    QCalendarWidget* m_from;
    QCalendarWidget* m_to;
};
