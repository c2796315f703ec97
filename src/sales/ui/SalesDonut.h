#pragma once
#include "sales/SalesCardFigures.h"

#include <QWidget>

#include <functional>
#include <optional>

// The colour of a chart section by its position (0..9).
QColor sectionColour(int position);

// The ring of the sales chart, painted by hand: sections clockwise from the
// top around a hole of 40 px, 24 px wide (28 when highlighted), each with a
// badge at 98 % of its width out from the hole; a highlighted section's share
// shows in the hole. Pointer moves and presses
// report the section under them (or none); a release or leaving reports none.
class SalesDonut : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHole = 40;
    static constexpr double kWidth = 24;
    static constexpr double kHighlightedWidth = 28;

    explicit SalesDonut(std::function<void(std::optional<int>)> touched, QWidget* parent = nullptr);

    void setSections(const QList<SalesCardFigures::Section>& sections);
    std::optional<int> sectionAt(const QPoint& point) const;
    QWidget* badge(int section) const { return section >= 0 && section < m_badges.size() ? m_badges[section] : nullptr; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    struct Arc {
        double start = 0; // degrees clockwise from the top
        double sweep = 0;
    };
    QList<Arc> arcs() const;
    QPointF at(double degrees, double radius) const;
    void placeBadges();

    QList<SalesCardFigures::Section> m_sections;
    QList<QWidget*> m_badges;
    std::function<void(std::optional<int>)> m_touched;
};
