/*
 * Replays the recorded steps of pages on a paged device. The first add starts the painter and
 * later ones ask the device for a new page; finish ends the painting and reports whether that
 * worked.
 */
#include "documents/PageOutput.h"

#include <QPageLayout>
#include <QPagedPaintDevice>

namespace {

QPageLayout layoutFor(const QSizeF& size)
{
    // ExactMatch keeps a receipt's odd size from being swapped for a near standard one.
    const QPageSize pageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

} // namespace

PageOutput::PageOutput(QPagedPaintDevice& device)
    : m_device(device)
{
}

PageOutput::~PageOutput()
{
    // Reached when painting was given up before finish; the device must still exist here.
    if (m_painter.isActive())
        m_painter.end();
}

Outcome PageOutput::add(const Document::Page& page)
{
    if (m_pages == 0) {
        if (!m_device.setPageLayout(layoutFor(page.size)))
            return Failure{QStringLiteral("the page size was refused")};
        if (!m_painter.begin(&m_device))
            return Failure{QStringLiteral("cannot start painting on the output")};
    } else {
        // Set before newPage, since a layout applies from the next page on.
        m_device.setPageLayout(layoutFor(page.size));
        if (!m_device.newPage()) {
            m_painter.end();
            return Failure{QStringLiteral("cannot start a new page")};
        }
    }
    ++m_pages;
    for (const auto& step : page.steps) {
        // Keeps a step's pen, brush and hints from reaching the next step.
        m_painter.save();
        step(m_painter);
        m_painter.restore();
    }
    return {};
}

Outcome PageOutput::finish()
{
    if (m_pages == 0)
        return Failure{QStringLiteral("the document has no page")};
    if (!m_painter.end())
        return Failure{QStringLiteral("the output could not be finished")};
    return {};
}
