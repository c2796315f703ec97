#pragma once
#include <QDialog>

// Prints (or saves) sticky barcode labels for one product.
class BarcodePrintDialog : public QDialog {
    Q_OBJECT
public:
    BarcodePrintDialog(const QString& code, const QString& productName, const QString& price,
                       QWidget* parent = nullptr);
};
