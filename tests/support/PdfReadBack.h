#pragma once
#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

class Document;

// Documents as a reader gets them: page sizes read back with pdfinfo, text with
// pdftotext, barcodes decoded by zbarimg from the page rendered at 300 dpi.
namespace PdfReadBack {

// Standard output of a tool ("" when it did not finish within a minute).
QString run(const QString& program, const QStringList& args);
// Writes the document into the test's folder; the path.
QString save(const Document& doc, const QString& name);
// Every page's size in points.
QList<QSizeF> pageSizes(const QString& pdf);
// The text of one page (0: all), Arabic presentation forms folded to plain letters.
QString text(const QString& pdf, int page = 0, bool layout = false);
// The images drawn (their soft masks not counted), from pdfimages.
int imageCount(const QString& pdf);
// "TYPE:data" of the barcodes found on a page, and the data alone.
QString decode(const QString& pdf, int page = 1);
QString decodeRaw(const QString& pdf, int page = 1);

} // namespace PdfReadBack
