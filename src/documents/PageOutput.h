#pragma once
#include "core/Result.h"
#include "documents/Document.h"

#include <QPainter>

class QPagedPaintDevice;

// Paints pages one after the other on a PDF writer or a printer, each at its
// own size, so a report can be written page by page as it is laid out. The
// device is set to 72 dpi beforehand (a point is a device unit); the first
// page begins the painting.
class PageOutput {
public:
    explicit PageOutput(QPagedPaintDevice& device);
    ~PageOutput();
    PageOutput(const PageOutput&) = delete;
    PageOutput& operator=(const PageOutput&) = delete;

    Outcome add(const Document::Page& page);
    // Ends the painting; a document without a page fails.
    Outcome finish();
    int pages() const { return m_pages; }

private:
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    int m_pages = 0;
};
