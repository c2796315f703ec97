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
bool renderOn(const Document& doc, Device& device, QString* error)
{
    if (doc.pages.isEmpty()) {
        if (error)
            *error = QStringLiteral("the document has no page");
        return false;
    }
    device.setResolution(72);
    if (!device.setPageLayout(layoutFor(doc.pages.first().size))) {
        if (error)
            *error = QStringLiteral("the page size was refused");
        return false;
    }
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error)
            *error = QStringLiteral("cannot start painting on the output");
        return false;
    }
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) {
            device.setPageLayout(layoutFor(doc.pages.at(i).size));
            if (!device.newPage()) {
                if (error)
                    *error = QStringLiteral("cannot start a new page");
                painter.end();
                return false;
            }
        }
        doc.paintPage(i, painter);
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("the output could not be finished");
        return false;
    }
    return true;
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

bool Document::render(QPdfWriter& writer, QString* error) const
{
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("DirudirEVU"));
    return renderOn(*this, writer, error);
}

bool Document::render(QPrinter& printer, QString* error) const
{
    printer.setFullPage(true);
    if (printer.docName().isEmpty())
        printer.setDocName(title);
    return renderOn(*this, printer, error);
}

QByteArray Document::toPdf(QString* error) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        if (!render(writer, error))
            return {};
    }
    return bytes;
}

bool Document::writePdf(const QString& path, QString* error) const
{
    const QByteArray bytes = toPdf(error);
    if (bytes.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}
