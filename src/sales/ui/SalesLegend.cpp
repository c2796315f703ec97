/*
 * Shows chart sections as a two-column list of tappable cells inside a scroll area. setSections
 * matches the number of cells to the number of sections, refills every cell and then calls
 * place(), which resizeEvent also calls, so content and size changes share one layout path. A cell
 * paints itself from the values last handed to set(). A click goes straight to the callback given
 * at construction, carrying the cell's position in the list.
 */
#include "sales/ui/SalesLegend.h"

#include "sales/ui/SalesDonut.h"
#include "widgets/Theme.h"

#include <QAbstractButton>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace {

class LegendItem : public QAbstractButton {
public:
    explicit LegendItem(QWidget* parent)
        : QAbstractButton(parent)
    {
        setObjectName(QStringLiteral("legendItem"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    void set(const SalesCardFigures::Section& s)
    {
        setText(s.name);
        setToolTip(s.name);
        // The painting reads m_highlighted; the dynamic property only exposes the same flag by
        // name.
        setProperty("highlighted", s.highlighted);
        m_share = s.legendShare;
        m_colour = sectionColour(s.colour);
        m_highlighted = s.highlighted;
        // Needed because a new share or colour with an unchanged name would not trigger a repaint
        // through setText.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_highlighted) {
            QColor tint = m_colour;
            tint.setAlphaF(0.1);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        const Qt::LayoutDirection dir = layoutDirection();
        // Centres the 12 px dot: a cell 28 px high gives (28 - 12) / 2 = 8. Dot and text box are
        // laid out left to right and then mirrored by visualRect for right-to-left pages.
        const int dotTop = (height() - 12) / 2;
        p.setPen(Qt::NoPen);
        p.setBrush(m_colour);
        p.drawEllipse(QStyle::visualRect(dir, rect(), QRect(6, dotTop, 12, 12)));
        const QRect textBox = QStyle::visualRect(dir, rect(), QRect(24, 2, width() - 30, height() - 4));
        const Qt::Alignment side = QStyle::visualAlignment(dir, Qt::AlignLeft);
        QFont nameFont = font();
        nameFont.setPixelSize(12);
        nameFont.setBold(m_highlighted);
        const QFontMetrics nameMetrics(nameFont);
        QFont shareFont = font();
        shareFont.setPixelSize(11);
        const int lines = nameMetrics.height() + QFontMetrics(shareFont).height();
        // The name and share lines are centred as one block; max(0, ...) keeps the name at the top
        // of the box when the cell is too low for both lines.
        const int top = textBox.top() + std::max(0, (textBox.height() - lines) / 2);
        p.setFont(nameFont);
        p.setPen(Theme::darkText);
        p.drawText(QRect(textBox.left(), top, textBox.width(), nameMetrics.height()), side | Qt::AlignVCenter,
                   nameMetrics.elidedText(text(), Qt::ElideRight, textBox.width()));
        p.setFont(shareFont);
        p.setPen(Theme::primary);
        p.drawText(QRect(textBox.left(), top + nameMetrics.height(), textBox.width(), QFontMetrics(shareFont).height()),
                   side | Qt::AlignVCenter, m_share);
    }

private:
    QString m_share;
    QColor m_colour;
    bool m_highlighted = false;
};

} // namespace

SalesLegend::SalesLegend(std::function<void(int)> tapped, QWidget* parent)
    : QWidget(parent)
    , m_scroll(new QScrollArea(this))
    , m_rows(new QWidget)
    , m_tapped(std::move(tapped))
{
    setObjectName(QStringLiteral("salesLegend"));
    setFixedHeight(80);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_rows);
    m_scroll->viewport()->setAutoFillBackground(false);
    // Must follow setWidget, which turns the widget's background filling on.
    m_rows->setAutoFillBackground(false);
}

void SalesLegend::setSections(const QList<SalesCardFigures::Section>& sections)
{
    // Items are kept and refilled: the one tapped is still handling its click.
    while (m_items.size() > sections.size()) {
        QWidget* gone = m_items.takeLast();
        gone->hide();
        gone->deleteLater();
    }
    while (m_items.size() < sections.size()) {
        auto* item = new LegendItem(m_rows);
        const int i = int(m_items.size());
        // The captured position stays right because cells are only appended to and removed from
        // the end of m_items.
        connect(item, &QAbstractButton::clicked, this, [this, i] { m_tapped(i); });
        m_items.append(item);
    }
    for (int i = 0; i < sections.size(); ++i)
        static_cast<LegendItem*>(m_items[i])->set(sections[i]);
    place();
}

void SalesLegend::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void SalesLegend::place()
{
    m_scroll->setGeometry(rect());
    // Rows beyond the box's height scroll into view; the scroll bar takes its
    // width from the cells only when it shows.
    const auto rowsHeight = [this](int width) {
        // At width 208 a cell is 100 wide and int(100 / 3.5) = 28 high, so five items make 3 rows
        // of 32 = 96 px, more than the 80 px box, and the scroll bar's width is taken off.
        const int cellHeight = int(std::max(1, (width - 8) / 2) / 3.5);
        return int((m_items.size() + 1) / 2) * (cellHeight + 4);
    };
    int width = this->width();
    if (rowsHeight(width) > height())
        width -= m_scroll->verticalScrollBar()->sizeHint().width();
    const int cellWidth = std::max(1, (width - 8) / 2);
    const int cellHeight = int(cellWidth / 3.5);
    // The scroll area does not resize its widget, so it is sized here, before the loop mirrors
    // cells within its rect.
    m_rows->resize(width, std::max(height(), rowsHeight(width)));
    for (int i = 0; i < m_items.size(); ++i) {
        const QRect cell((i % 2) * (cellWidth + 8), (i / 2) * (cellHeight + 4), cellWidth, cellHeight);
        m_items[i]->setGeometry(QStyle::visualRect(layoutDirection(), m_rows->rect(), cell));
        // Children added to a parent that is already visible stay hidden until shown.
        m_items[i]->show();
    }
}
