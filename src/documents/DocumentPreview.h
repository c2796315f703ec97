#pragma once
#include "core/Result.h"
#include "documents/Document.h"

#include <QScrollArea>

// A built document shown on screen: each page drawn as an image, one under
// the other, in a scrolled column; a document that could not be built shows
// why instead.
class DocumentPreview : public QScrollArea {
    Q_OBJECT
public:
    explicit DocumentPreview(const Result<Document>& document, QWidget* parent = nullptr);

    // The pages as drawn (empty when none was built).
    QList<QImage> pageImages() const;
};
