#pragma once
#include "documents/Printing.h"
#include "documents/TestPrints.h"

#include <QHash>
#include <QWidget>

class BarcodePreview;
class ImageButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class ShopDetailsController;

// The business settings form: business information and logo, printer
// settings, invoice notes, barcode settings with a live preview, the salary
// alert, the test prints and a sync of the record. The page keeps its own
// working copy and writes the record only on "SAVE ALL SETTINGS".
class ShopSettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit ShopSettingsScreen(QWidget* parent = nullptr);

    // The page's current values as the test prints read them.
    TestPrints::Values printValues() const;
    bool isBusy() const { return m_busy; }

    // Validates (messages under the fields) and saves; true when saved.
    bool saveAll();
    Printing::Outcome printInvoiceTest();
    Printing::Outcome printBarcodeTest();
    void printAllTests();
    void pickLogo();
    void syncNow();

    // The validation message under a field, empty when none (tests read it).
    QString fieldError(const QString& fieldName) const;

signals:
    void busyChanged(bool busy);

private:
    QWidget* buildInfoCard();
    QWidget* buildPrinterCard();
    QWidget* buildNotesCard();
    QWidget* buildBarcodeCard();
    QWidget* buildPreviewCard();
    QWidget* buildSalaryCard();
    template <class Field>
    Field* labelled(Field* field, const QString& name, const QString& label, QWidget* parent, QVBoxLayout* into);
    QLineEdit* addLine(const QString& name, const QString& label, QWidget* parent, QVBoxLayout* into);
    QPlainTextEdit* addText(const QString& name, const QString& label, QWidget* parent, QVBoxLayout* into);
    QLineEdit* addNumber(const QString& name, const QString& label, int fallback, int* target, QWidget* parent,
                         QVBoxLayout* into);
    QComboBox* addChoice(const QString& name, const QString& label, const QList<QPair<QString, QString>>& choices,
                         QWidget* parent, QVBoxLayout* into);
    static void selectValue(QComboBox* box, const QString& value);
    static QString valueOf(const QComboBox* box);

    void loadExistingData();
    bool validate();
    void setBusy(bool busy);
    void updatePreview();
    void updatePrinterFields();
    void showLogo();
    void showHelp();
    Printing::Outcome runPrint(const char* failureText, const std::function<Document()>& build);

    ShopDetailsController* m_controller;
    bool m_busy = false;
    int m_barcodeWidth = 260;
    int m_barcodeHeight = 60;
    int m_barcodeTextSize = 14;

    QHash<QString, QLabel*> m_errors; // field name → message under it
    QLineEdit* m_name = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_currency = nullptr;
    QPlainTextEdit* m_address = nullptr;
    ImageButton* m_logo = nullptr;
    QComboBox* m_printerType = nullptr;
    QComboBox* m_thermalSize = nullptr;
    QComboBox* m_a4Layout = nullptr;
    QWidget* m_thermalRow = nullptr;
    QWidget* m_a4Row = nullptr;
    QPlainTextEdit* m_purchaseNote = nullptr;
    QComboBox* m_purchaseSide = nullptr;
    QPlainTextEdit* m_saleNote = nullptr;
    QComboBox* m_saleSide = nullptr;
    QComboBox* m_barcodeType = nullptr;
    QLineEdit* m_width = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_textSize = nullptr;
    QCheckBox* m_showText = nullptr;
    QLineEdit* m_sample = nullptr;
    BarcodePreview* m_preview = nullptr;
    QLabel* m_dimensions = nullptr;
    QCheckBox* m_alert = nullptr;
    QWidget* m_alertDayRow = nullptr;
    QLineEdit* m_alertDay = nullptr;
    QPushButton* m_printAll = nullptr;
    QPushButton* m_save = nullptr;
};
