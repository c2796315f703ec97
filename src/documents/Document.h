#pragma once
#include "core/Result.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>

class QPainter;
class QPdfWriter;
class QPrinter;

// A finished document: pages of a fixed size (points) holding drawing steps in
// points. It is painted on a PDF writer or on a printer the same way; both are
// set to 72 dpi, so a point is one device unit and everything stays vector.
class Document {
public:
    struct Page {
        QSizeF size; // points
        QList<std::function<void(QPainter&)>> steps;
    };

    QString title;
    QList<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    QSizeF pageSize(int index) const { return pages.at(index).size; }
    void paintPage(int index, QPainter& painter) const;

    // Paints every page, each with its own size.
    Outcome render(QPdfWriter& writer) const;
    Outcome render(QPrinter& printer) const;

    Result<QByteArray> toPdf() const;
    // Written beside the target first and renamed into place, so a failed
    // write never leaves half a file under the chosen name.
    Outcome writePdf(const QString& path) const;
};
