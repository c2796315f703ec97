#pragma once
#include "documents/Barcode.h"

#include <QWidget>

// A barcode drawn live on screen from the same vector output as the printed
// one, inside a thin grey frame. Sizes are in pixels; a barcode larger than
// the widget is scaled down to fit. Data the symbology can't encode shows why.
class BarcodePreview : public QWidget {
    Q_OBJECT
public:
    explicit BarcodePreview(QWidget* parent = nullptr);

    void setBarcode(int symbology, const QString& data, int width, int height, bool showText, int textSize);
    const Barcode::Encoded& encoded() const { return m_code; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Barcode::Encoded m_code;
    QSize m_size{260, 60};
    bool m_showText = false;
    int m_textSize = 14;
};
