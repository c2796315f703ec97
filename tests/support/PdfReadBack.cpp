/*
 * Examines finished PDFs by running command-line tools on them and picking values out of what they
 * print. save() writes a document to a file; the reading functions take such a path, start their
 * tool through run() and parse its standard output. As run() gives an empty string on failure, a
 * missing tool looks the same as a PDF without pages, text, images or barcodes.
 */
#include "PdfReadBack.h"

#include "TestEnv.h"

#include "documents/Document.h"

#include <QProcess>
#include <QRegularExpression>

namespace PdfReadBack {

QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    // Also false when the program could not be started. The exit code is not looked at.
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString save(const Document& doc, const QString& name)
{
    const QString path = TestEnv::dir() + QLatin1Char('/') + name;
    // A failed write is logged as a warning; the path comes back either way.
    if (const Outcome written = doc.writePdf(path); !written)
        qWarning("%s", qPrintable(written.error()));
    return path;
}

QList<QSizeF> pageSizes(const QString& pdf)
{
    QList<QSizeF> sizes;
    const QString out = run(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                         QStringLiteral("9999"), pdf});
    // Given a page range, pdfinfo prints one size line per page: "Page    1 size: 595.28 x 841.89
    // pts (A4)" becomes QSizeF(595.28, 841.89).
    static const QRegularExpression re(QStringLiteral("Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    for (auto it = re.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    return sizes;
}

QString text(const QString& pdf, int page, bool layout)
{
    QStringList args = {QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (layout)
        args << QStringLiteral("-layout");
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")).normalized(QString::NormalizationForm_KC);
}

int imageCount(const QString& pdf)
{
    // pdfimages -list: a heading, a rule, then "page num type ..." per image.
    int count = 0;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'));
    // In the row "1 0 image 640 480" field 2, counted from 0, is "image" and adds 1; a row with
    // "smask" there adds 0.
    for (const QString& line : lines.mid(2))
        count += line.simplified().section(QLatin1Char(' '), 2, 2) == QLatin1String("image");
    return count;
}

namespace {
QString zbar(const QString& pdf, int page, bool raw)
{
    // pdftoppm appends the extension itself: for a.pdf and page 2 it is given a.pdf-p2 and writes
    // a.pdf-p2.png.
    const QString png = pdf + QStringLiteral("-p") + QString::number(page);
    run(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-png"),
                                     QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(page),
                                     QStringLiteral("-l"), QString::number(page), pdf, png});
    QStringList args = {QStringLiteral("-q")};
    if (raw)
        args << QStringLiteral("--raw");
    return run(QStringLiteral("zbarimg"), args << png + QStringLiteral(".png")).trimmed();
}
} // namespace

QString decode(const QString& pdf, int page)
{
    return zbar(pdf, page, false);
}

QString decodeRaw(const QString& pdf, int page)
{
    return zbar(pdf, page, true);
}

} // namespace PdfReadBack
