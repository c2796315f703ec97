#pragma once
#include "sales/SalesCardFigures.h"

#include <QWidget>

#include <optional>

class QAbstractButton;
class QStackedLayout;
class SalesDonut;
class SalesLegend;

// The home page's "Sales Distribution" card: a ring of the ten best-selling
// products of the time frame, a badge with each one's initial on its section,
// and a two-column legend. Pointing at a section highlights it (its share of
// all sales of the frame shows on it); a legend tap highlights its section
// and a second tap clears it; a new time frame clears it too. English texts.
class SalesChartWidget : public QWidget {
    Q_OBJECT
public:
    // timeFrame: "Yearly", "Monthly" or "Today"; any other text takes every day.
    explicit SalesChartWidget(const QString& timeFrame, QWidget* parent = nullptr);

    void setTimeFrame(const QString& timeFrame);
    QString timeFrame() const { return m_timeFrame; }
    const QList<SalesCardFigures::Section>& sections() const { return m_sections; }
    std::optional<int> highlighted() const { return m_highlighted; }

    // What the pointer or a tap reports: the section under it, or none.
    void touch(std::optional<int> section);
    void tapLegend(int item);
    QAbstractButton* legendItem(int item) const;
    QWidget* badge(int section) const;
    // The section under a point of the ring's own area, or none.
    std::optional<int> sectionAt(const QPoint& ringPoint) const;
    QWidget* ring() const;

private:
    void redraw();

    QString m_timeFrame;
    std::optional<int> m_highlighted;
    QList<SalesCardFigures::Section> m_sections;
    QStackedLayout* m_stack = nullptr;
    SalesDonut* m_donut = nullptr;
    SalesLegend* m_legend = nullptr;
};
