#pragma once
#include "banking/TransactionChartData.h"

#include <QWidget>

#include <optional>

class QBarCategoryAxis;
class QBarSet;
class QCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QPushButton;
class QStackedWidget;

// The home page's "Transaction Analytics" card: the journal's money in and out
// as bars for today, this month or this year: summed from the journal off the
// window's thread when made or reloaded (drawn when the sums arrive), moved by
// each booking's own row. A legend chip emphasises its series (the other drawn
// faded); the bucket under the pointer is a separate thing and shows a tooltip.
class TransactionBarChartWidget : public QWidget {
    Q_OBJECT
public:
    // timeFrame: "Yearly", "Monthly" or "Today" (any other text draws the month).
    explicit TransactionBarChartWidget(const QString& timeFrame, QWidget* parent = nullptr);

    void setTimeFrame(const QString& timeFrame);
    const TransactionChartData::Chart& data() const { return m_data; }
    // "chart", or the text shown in its place.
    QString shown() const;
    // The labels as drawn: the value axis bottom up, the buckets left to right
    // ("" where a bucket's label is skipped).
    QStringList valueLabels() const;
    QStringList bucketLabels() const;
    QString tooltipText(int bucket) const;

    // Legend: 0 "Cash In", 1 "Cash Out"; tapping the selected chip clears it.
    void toggleSeries(int series);
    std::optional<int> selectedSeries() const { return m_selected; }
    QPushButton* chip(int series) const { return m_chips[series]; }
    QBarSet* series(int i) const { return i == 0 ? m_in : m_out; }
    // The bucket under the pointer, -1 for none.
    int touchedIndex() const { return m_touched; }
    void touch(int bucket, bool on);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Sums the journal again off the window's thread, then draws; a newer
    // read replaces one still running.
    void redraw();
    // A booking's row moves its bucket only.
    void addRow(const TransactionModel& row);
    void draw();
    void paintSeries();
    QString label(int bucket) const;

    QString m_timeFrame;
    TransactionChartData::Chart m_data;
    quint64 m_reads = 0;     // asked for
    quint64 m_readsDone = 0; // the last one drawn
    std::optional<int> m_selected;
    int m_touched = -1;
    QStackedWidget* m_stack;
    QLabel* m_empty;
    QChartView* m_view;
    QChart* m_chart;
    QBarSet* m_in;
    QBarSet* m_out;
    QBarCategoryAxis* m_xAxis;
    QCategoryAxis* m_yAxis;
    QPushButton* m_chips[2];
};
