#pragma once
#include "documents/Barcode.h"
#include "documents/Printing.h"
#include "products/ui/BarcodeLabels.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class Spinner;

// Where labels go when they can't be printed.
enum class BarcodeSaveOption { downloads, documents, desktop };

// Prints (or saves) sticky barcode labels for one product: the label in the
// shop's barcode style, a preview, and the number of copies (1 to 500), one
// 58 × 40 mm page per copy. Reports through the message bar.
class BarcodePrintDialog : public QDialog {
    Q_OBJECT
public:
    BarcodePrintDialog(const QString& code, const QString& productName, const QString& price,
                       QWidget* parent = nullptr);

    bool showPreview() const { return m_showPreview; }
    bool isGenerating() const { return m_generating; }
    // The label could be drawn (the code fits the symbology).
    bool hasPreview() const { return m_encoded.ok; }
    const BarcodeLabels::Label& label() const { return m_label; }
    const BarcodeLabels::Style& style() const { return m_style; }

    // The main button: prints the copies, or saves them when printing fails.
    // False when the dialog stays open (bad copies, a code that can't be drawn,
    // a failed save, a cancelled print).
    bool handleGenerate();
    void togglePreview();

    // The folder of a save option; empty when the platform has none.
    static QString folderFor(BarcodeSaveOption option);
    // Writes `count` labels into the option's folder (created when missing).
    Printing::Outcome saveBarcodeFiles(int count, BarcodeSaveOption option);

    // Tests answer the "Save Barcodes" question; unset, the real dialog asks.
    using SaveLocationAnswer = std::function<std::optional<BarcodeSaveOption>()>;
    static void setSaveLocationAnswerForTests(SaveLocationAnswer answer);

private:
    std::optional<BarcodeSaveOption> showSaveLocationDialog();
    void updateView();
    void setGenerating(bool on);
    void finish(const QString& message);

    BarcodeLabels::Label m_label;
    BarcodeLabels::Style m_style;
    Barcode::Encoded m_encoded;
    bool m_showPreview = false;
    bool m_generating = false;
    QWidget* m_info = nullptr;
    QWidget* m_preview = nullptr;
    QLabel* m_previewNote = nullptr;
    QLineEdit* m_copies = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_main = nullptr;
    Spinner* m_spinner = nullptr;
};
