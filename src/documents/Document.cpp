#include "documents/Document.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace {

QPageLayout layoutFor(const QSizeF& size)
{
    const QPageSize pageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch);
    return QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
}

template <class Device>
Outcome renderOn(const Document& doc, Device& device)
{
    if (doc.pages.isEmpty())
        return Failure{QStringLiteral("the document has no page")};
    device.setResolution(72);
    if (!device.setPageLayout(layoutFor(doc.pages.first().size)))
        return Failure{QStringLiteral("the page size was refused")};
    QPainter painter;
    if (!painter.begin(&device))
        return Failure{QStringLiteral("cannot start painting on the output")};
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) {
            device.setPageLayout(layoutFor(doc.pages.at(i).size));
            if (!device.newPage()) {
                painter.end();
                return Failure{QStringLiteral("cannot start a new page")};
            }
        }
        doc.paintPage(i, painter);
    }
    if (!painter.end())
        return Failure{QStringLiteral("the output could not be finished")};
    return {};
}

} // namespace

void Document::paintPage(int index, QPainter& painter) const
{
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
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return Failure{file.errorString()};
    return {};
}
