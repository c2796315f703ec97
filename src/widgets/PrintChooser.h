#pragma once
#include <QPrintDialog>

class QLineEdit;

// The system print dialog, printing to a PDF file too, without reading the
// shop's database file, its log or its index (see FileChooser): the name of
// the PDF is completed by name alone, browsed for in the application's own
// file dialog, and refused when it is one of those files (Qt's dialog opens
// the file named before it prints, to see that it can be written).
class PrintChooser : public QPrintDialog {
public:
    PrintChooser(QPrinter& printer, QWidget* parent);

protected:
    void accept() override;

private:
    QLineEdit* m_fileName = nullptr; // Qt's field of the PDF's name
};
