/*
 * Replays the drawing steps stored in a document onto a painter, with one page loop for PDF
 * writers and printers alike. toPdf renders into memory and writePdf stores those bytes, so a
 * drawing failure is known before the target file is opened.
 */
#include "documents/Document.h"

#include "documents/PageOutput.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace {

// Stops at the first page that can't be added and returns its error; finish() is reached only when
// each page went through.
template <class Device>
Outcome renderOn(const Document& doc, Device& device)
{
    if (doc.pages.isEmpty())
        return Failure{QStringLiteral("the document has no page")};
    device.setResolution(72);
    PageOutput out(device);
    for (const Document::Page& page : doc.pages)
        if (const Outcome ok = out.add(page); !ok)
            return ok;
    return out.finish();
}

} // namespace

void Document::paintPage(int index, QPainter& painter) const
{
    // The save and restore around each step keep its pen, font or transform from leaking into the
    // next one.
    for (const auto& step : pages.at(index).steps) {
        painter.save();
        step(painter);
        painter.restore();
    }
}

Outcome Document::render(QPdfWriter& writer) const
{
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("DirudirEVU"));
    return renderOn(*this, writer);
}

Outcome Document::render(QPrinter& printer) const
{
    printer.setFullPage(true);
    // A document name the caller has already set on the printer wins over the title.
    if (printer.docName().isEmpty())
        printer.setDocName(title);
    return renderOn(*this, printer);
}

Result<QByteArray> Document::toPdf() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        if (const Outcome drawn = render(writer); !drawn)
            return Failure{drawn.error()};
    }
    return bytes;
}

Outcome Document::writePdf(const QString& path) const
{
    const Result<QByteArray> bytes = toPdf();
    if (!bytes)
        return Failure{bytes.error()};
    QSaveFile file(path);
    // The order matters: commit() runs only after the whole byte count was written, and without it
    // QSaveFile leaves an existing target as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return Failure{file.errorString()};
    return {};
}
