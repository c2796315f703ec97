/*
 * Keeps the donut and the legend on one time frame and one highlighted section. The children
 * report pointer and taps through callbacks to touch() and tapLegend(); these, setTimeFrame() and
 * the controller's linesChanged lead to redraw(), which hands the same new section list to both.
 */
#include "sales/ui/SalesChartWidget.h"

#include "core/Registry.h"
#include "sales/SalesCardsController.h"
#include "sales/ui/SalesDonut.h"
#include "sales/ui/SalesLegend.h"
#include "widgets/Spinner.h"
#include "widgets/Theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

SalesChartWidget::SalesChartWidget(const QString& timeFrame, QWidget* parent)
    : QWidget(parent)
    , m_timeFrame(timeFrame)
{
    setObjectName(QStringLiteral("salesChart"));
    setProperty("fixedEnglish", true);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    // The spinner goes in first and so has index 0, the chart page index 1; redraw() switches by
    // these numbers.
    m_stack->addWidget(Spinner::centredPage(Theme::primary, 40, this));

    auto* page = new QWidget(this);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Sales Distribution"), page);
    title->setStyleSheet(QStringLiteral("font-size:16px; font-weight:bold;"));
    column->addWidget(title);
    m_donut = new SalesDonut([this](std::optional<int> s) { touch(s); }, page);
    column->addWidget(m_donut, 1);
    m_legend = new SalesLegend([this](int i) { tapLegend(i); }, page);
    column->addWidget(m_legend);
    m_stack->addWidget(page);

    connect(Registry::find<SalesCardsController>(), &SalesCardsController::linesChanged, this,
            &SalesChartWidget::redraw);
    redraw();
}

void SalesChartWidget::setTimeFrame(const QString& timeFrame)
{
    if (timeFrame == m_timeFrame)
        return;
    m_timeFrame = timeFrame;
    // The highlight is a position in the old frame's list and could mean another product in the
    // new one.
    m_highlighted.reset();
    redraw();
}

void SalesChartWidget::touch(std::optional<int> section)
{
    // The donut reports every pointer move, so a move within the same section stops here without a
    // redraw.
    if (section == m_highlighted)
        return;
    m_highlighted = section;
    redraw();
}

void SalesChartWidget::tapLegend(int item)
{
    // With item 2 highlighted, a tap on 2 gives none and a tap on 3 gives 3.
    touch(m_highlighted == item ? std::nullopt : std::optional<int>(item));
}

QAbstractButton* SalesChartWidget::legendItem(int item) const
{
    return m_legend->item(item);
}

QWidget* SalesChartWidget::badge(int section) const
{
    return m_donut->badge(section);
}

std::optional<int> SalesChartWidget::sectionAt(const QPoint& ringPoint) const
{
    return m_donut->sectionAt(ringPoint);
}

QWidget* SalesChartWidget::ring() const
{
    return m_donut;
}

void SalesChartWidget::redraw()
{
    auto* cards = Registry::find<SalesCardsController>();
    const SalesCardFigures::Frame frame = SalesCardFigures::frameOf(m_timeFrame);
    const SalesCardFigures::LineFigures& figures = cards->lineFigures(frame);
    if (cards->linesLoading()) {
        // m_sections is left alone while loading, so sections() still returns the previous list.
        m_stack->setCurrentIndex(0);
        return;
    }
    m_sections = SalesCardFigures::sections(figures, frame, m_highlighted);
    m_donut->setSections(m_sections);
    m_legend->setSections(m_sections);
    m_stack->setCurrentIndex(1);
}
