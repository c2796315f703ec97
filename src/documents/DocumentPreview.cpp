/*
 * Turns each page of a built document into an image once, in the constructor, and stacks the
 * images as labels in a scrolled column. The labels then hold the only copy of the pages:
 * pageImages finds them again by object name. A failed result puts a single label with the reason
 * there instead.
 */
#include "documents/DocumentPreview.h"

#include "core/WithReason.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Pages are laid out in points; on screen a point is drawn at this many pixels.
constexpr qreal kScale = 1.0;

// Draws one page at kScale pixels per point: the image size and the painter's scale use the same
// factor, so a step working in points fills the image exactly, apart from rounding to whole
// pixels.
QImage drawPage(const Document& document, int index)
{
    const QSizeF size = document.pageSize(index) * kScale;
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so the white paper has to be filled in before the steps
    // paint on it.
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(kScale, kScale);
    document.paintPage(index, p);
    return image;
}

} // namespace

DocumentPreview::DocumentPreview(const Result<Document>& document, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("documentPreview"));
    setWidgetResizable(true);
    setMinimumSize(480, 520);
    auto* column = new QWidget(this);
    column->setStyleSheet(QStringLiteral("background: #E0E0E0;"));
    auto* v = new QVBoxLayout(column);
    v->setSpacing(12);
    if (!document) {
        auto* why = new QLabel(withReason(QStringLiteral("Failed to preview invoice"), document.error()), column);
        why->setObjectName(QStringLiteral("previewError"));
        why->setWordWrap(true);
        v->addWidget(why);
    } else {
        for (int i = 0; i < document->pageCount(); ++i) {
            auto* page = new QLabel(column);
            page->setObjectName(QStringLiteral("previewPage"));
            page->setPixmap(QPixmap::fromImage(drawPage(*document, i)));
            page->setAlignment(Qt::AlignHCenter);
            v->addWidget(page);
        }
    }
    // The stretch takes the spare height, so a short document stays at the top of the column.
    v->addStretch(1);
    setWidget(column);
}

QList<QImage> DocumentPreview::pageImages() const
{
    // Depends on the object name given in the constructor; the error label has another name, so a
    // failed document yields an empty list.
    QList<QImage> out;
    for (const QLabel* page : widget()->findChildren<QLabel*>(QStringLiteral("previewPage")))
        out << page->pixmap().toImage();
    return out;
}
