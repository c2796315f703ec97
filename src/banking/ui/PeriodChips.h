#pragma once
#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QWidget>

#include <optional>

class QPushButton;

// The row of quick-period chips of the cash-flow and transactions pages; the
// page marks the period in force with select().
class PeriodChips : public QWidget {
    Q_OBJECT
public:
    explicit PeriodChips(const QStringList& labels, QWidget* parent = nullptr);

    void select(const QString& label);
    QString selected() const;
    // "Dec 01, 2025 - End Date": the range button's text.
    static QString rangeText(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end);

signals:
    void picked(const QString& label);

private:
    QList<QPushButton*> m_chips;
};
