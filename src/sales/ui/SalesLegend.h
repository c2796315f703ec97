#pragma once
#include "sales/SalesCardFigures.h"

#include <QWidget>

#include <functional>

class QAbstractButton;
class QScrollArea;

// The sales chart's legend: two columns of items 3.5 times wider than high,
// 8 px apart side by side and 4 px between rows, in a box 80 px high that
// scrolls when the rows need more, so every drawn product has its item. An item: the section's
// colour dot, the name (bold when highlighted) and its share of the drawn
// sections; a tap reports the item's position.
class SalesLegend : public QWidget {
    Q_OBJECT
public:
    explicit SalesLegend(std::function<void(int)> tapped, QWidget* parent = nullptr);

    void setSections(const QList<SalesCardFigures::Section>& sections);
    QAbstractButton* item(int i) const { return i >= 0 && i < m_items.size() ? m_items[i] : nullptr; }

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    void place();

    QScrollArea* m_scroll;
    QWidget* m_rows; // the items' parent inside the scrolling box
    QList<QAbstractButton*> m_items;
    std::function<void(int)> m_tapped;
};
