/*
 * Paints the ring, places the badges and finds the section under a point, all from the angles
 * arcs() works out, so the three agree. Angles run clockwise in degrees from the top. The widget
 * does not highlight on its own: it reports the section to m_touched, and the highlight comes back
 * with the next setSections().
 */
#include "sales/ui/SalesDonut.h"

#include "widgets/Theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

QColor sectionColour(int position)
{
    // The theme has no tertiary colour: the secondary stands in for it.
    static const QColor palette[] = {Theme::primary, Theme::scheme,  Theme::scheme,  QColor(0xFFB300),
                                     QColor(0x26A69A), QColor(0xAB47BC), QColor(0xEC407A), QColor(0x42A5F5),
                                     QColor(0x66BB6A), QColor(0xEF5350)};
    // % keeps the sign of a negative number, hence the second step: -1 becomes 9, and 12 becomes
    // 2.
    return palette[((position % 10) + 10) % 10];
}

namespace {

// A section's badge: its colour, a white ring and the product's initial; the
// full name as its tooltip.
class CompactBadge : public QWidget {
public:
    explicit CompactBadge(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("chartBadge"));
        setFixedSize(24, 24);
    }
    void set(const SalesCardFigures::Section& s)
    {
        m_letter = s.badge;
        m_colour = sectionColour(s.colour);
        m_highlighted = s.highlighted;
        setToolTip(s.name);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_colour;
        if (!m_highlighted)
            fill.setAlphaF(0.8);
        const double line = m_highlighted ? 1.5 : 1.0;
        p.setPen(QPen(QColor(255, 255, 255, 204), line));
        p.setBrush(fill);
        // A pen draws half its width to each side of the line, so the circle is drawn in by that
        // half; otherwise the 24 px widget would cut the white ring.
        p.drawEllipse(QRectF(rect()).adjusted(line / 2, line / 2, -line / 2, -line / 2));
        QFont f = font();
        f.setPointSize(10);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, m_letter);
    }

private:
    QString m_letter;
    QColor m_colour;
    bool m_highlighted = false;
};

double widthOf(const SalesCardFigures::Section& s)
{
    return s.highlighted ? SalesDonut::kHighlightedWidth : SalesDonut::kWidth;
}

} // namespace

// The callback must be set: the pointer events call it without a check, and an empty std::function
// throws.
SalesDonut::SalesDonut(std::function<void(std::optional<int>)> touched, QWidget* parent)
    : QWidget(parent)
    , m_touched(std::move(touched))
{
    setObjectName(QStringLiteral("salesRing"));
    // Without tracking, moves arrive only while a button is held and hovering would highlight
    // nothing.
    setMouseTracking(true);
    // Gives 160 px: 136 for a fully highlighted ring and 12 on each side for the half of a badge
    // that sticks out.
    setMinimumSize(2 * int(kHole + kHighlightedWidth) + 24, 2 * int(kHole + kHighlightedWidth) + 24);
}

void SalesDonut::setSections(const QList<SalesCardFigures::Section>& sections)
{
    m_sections = sections;
    // Badges are reused and only the difference in number is made or dropped. deleteLater() acts
    // once control is back in the event loop, so a surplus badge is hidden at once.
    while (m_badges.size() > m_sections.size()) {
        QWidget* gone = m_badges.takeLast();
        gone->hide();
        gone->deleteLater();
    }
    while (m_badges.size() < m_sections.size()) {
        auto* b = new CompactBadge(this);
        // A child added to a widget already on screen stays hidden until it is shown.
        b->show();
        m_badges.append(b);
    }
    // The cast holds because m_badges is filled only above, with CompactBadge objects.
    for (int i = 0; i < m_sections.size(); ++i)
        static_cast<CompactBadge*>(m_badges[i])->set(m_sections[i]);
    placeBadges();
    update();
}

// Returns one arc per section, so indices match m_sections. Values 30 and 10 give 0 to 270 and 270
// to 360 degrees. Negative values count as 0, and a total of 0 gives empty arcs instead of a
// division by zero.
QList<SalesDonut::Arc> SalesDonut::arcs() const
{
    double total = 0;
    for (const SalesCardFigures::Section& s : m_sections)
        total += std::max(0.0, s.value.toDouble());
    QList<Arc> out;
    double start = 0;
    for (const SalesCardFigures::Section& s : m_sections) {
        const double sweep = total > 0 ? std::max(0.0, s.value.toDouble()) / total * 360.0 : 0.0;
        out.append({start, sweep});
        start += sweep;
    }
    return out;
}

QPointF SalesDonut::at(double degrees, double radius) const
{
    const double r = degrees * std::numbers::pi / 180.0;
    // Widget y grows downwards, so minus the cosine puts 0 degrees at the top and the sine puts 90
    // at the right.
    return QPointF(width() / 2.0 + radius * std::sin(r), height() / 2.0 - radius * std::cos(r));
}

void SalesDonut::placeBadges()
{
    const QList<Arc> a = arcs();
    for (int i = 0; i < m_badges.size(); ++i) {
        // Centres the badge on the middle of its arc: an arc from 0 to 270 has it at 135 degrees,
        // 63.52 px out when not highlighted. The 12 px taken off below lead from the centre to the
        // badge's corner.
        const QPointF c = at(a[i].start + a[i].sweep / 2, kHole + 0.98 * widthOf(m_sections[i]));
        m_badges[i]->move(int(std::lround(c.x() - 12)), int(std::lround(c.y() - 12)));
        // An empty section has no place on the ring; its badge would sit on the border between its
        // neighbours.
        m_badges[i]->setVisible(a[i].sweep > 0);
    }
}

std::optional<int> SalesDonut::sectionAt(const QPoint& point) const
{
    const double dx = point.x() - width() / 2.0;
    const double dy = point.y() - height() / 2.0;
    const double distance = std::hypot(dx, dy);
    // Passing dx before -dy measures clockwise from the top: a point to the right gives 90, one to
    // the left -90, which becomes 270.
    double degrees = std::atan2(dx, -dy) * 180.0 / std::numbers::pi;
    if (degrees < 0)
        degrees += 360.0;
    const QList<Arc> a = arcs();
    for (int i = 0; i < a.size(); ++i) {
        // The outer limit depends on the section, 64 px or 68 when highlighted, so it is tested
        // for each one.
        if (a[i].sweep <= 0 || distance < kHole || distance > kHole + widthOf(m_sections[i]))
            continue;
        if (degrees >= a[i].start && degrees < a[i].start + a[i].sweep)
            return i;
    }
    return std::nullopt;
}

void SalesDonut::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QList<Arc> a = arcs();
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QRectF hole(centre.x() - kHole, centre.y() - kHole, 2 * kHole, 2 * kHole);
    for (int i = 0; i < a.size(); ++i) {
        if (a[i].sweep <= 0)
            continue;
        const SalesCardFigures::Section& s = m_sections[i];
        const double outer = kHole + widthOf(s);
        const QRectF ring(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
        // Painter angles run counter-clockwise from three o'clock.
        const double from = 90.0 - a[i].start;
        // The outline runs clockwise along the outer edge, straight in to the hole and back along
        // it. For a first section of 90 degrees, Qt's angle goes from 90 to 0 and then from 0 to
        // 90.
        QPainterPath path;
        path.arcMoveTo(ring, from);
        path.arcTo(ring, from, -a[i].sweep);
        path.arcTo(hole, from - a[i].sweep, a[i].sweep);
        path.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(sectionColour(s.colour));
        p.drawPath(path);
        if (!s.highlighted)
            continue;
        // Saved and restored so that the clip does not cut off the sections painted next.
        p.save();
        p.setClipPath(path);
        p.strokePath(path, QPen(Qt::white, 4)); // 2 px inside the section
        p.restore();
        // The share is wider than the ring and its badge sits on it: it reads
        // in the hole, in the section's colour.
        QFont f = font();
        f.setPointSize(12);
        f.setBold(true);
        p.setFont(f);
        p.setPen(sectionColour(s.colour));
        p.drawText(hole, Qt::AlignCenter, s.title);
    }
}

void SalesDonut::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The ring follows the new size when repainted, but the badges are child widgets and have to
    // be moved.
    placeBadges();
}

void SalesDonut::mouseMoveEvent(QMouseEvent* event)
{
    m_touched(sectionAt(event->position().toPoint()));
}

void SalesDonut::mousePressEvent(QMouseEvent* event)
{
    m_touched(sectionAt(event->position().toPoint()));
}

void SalesDonut::mouseReleaseEvent(QMouseEvent*)
{
    // Clears the highlight even with the pointer still on the ring; the next move sets it again.
    m_touched(std::nullopt);
}

void SalesDonut::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_touched(std::nullopt);
}
