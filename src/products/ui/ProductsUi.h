#pragma once
#include "products/ProductsModel.h"
#include "widgets/Icons.h"

#include <QColor>
#include <QString>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;
class SyncStatusWidget;

// Pieces shared by the catalogue screens and dialogs: the low stock colours, number reading
// and writing, money texts, the standard buttons, and the actions that open
// the product ledger page and the label dialog.
namespace ProductsUi {

inline const QColor lowRed {0xF4, 0x43, 0x36};
inline const QColor lowRedText {0xE5, 0x39, 0x35};
inline const QColor lowDarkRed {0xC6, 0x28, 0x28};
inline const QColor lowLightRed {0xE5, 0x73, 0x73};
inline const QColor lowBackground {0xFF, 0xEB, 0xEE};

// Puts the products screen at its two indexes and the units screen at its own.
void registerScreens();

// The products sync indicator of the products screen's header; follows the
// registered ProductsController.
SyncStatusWidget* syncStatusWidget();

// A decimal number as the forms read it (blanks around it ignored); empty when
// the text is no finite number.
std::optional<double> readDecimal(const QString& text);
// A whole decimal number ("007" reads 7); empty otherwise.
std::optional<qint64> readWhole(const QString& text);
// The shortest text that reads back as the number, always with a decimal part
// or an exponent: 120 -> "120.0", 12.5 -> "12.5".
QString shortestText(double value);
// "<currency> <amount with two decimals>", the shop's currency ("PKR" by default).
QString money(std::optional<double> amount);
QString currency();
// The number with two decimals, "0.00" when empty.
QString twoDecimals(std::optional<double> value);

// Stock at or below its alert level (no stock counts as 0).
bool isLowStock(const ProductsModel& product);

// What the label dialog is given for a product.
struct BarcodeTexts {
    QString code;  // the item code, "0000" without one
    QString name;  // the name, "Product" without one
    QString price; // the sale price in its shortest form, "0.0" without one
};
BarcodeTexts barcodeTexts(const ProductsModel& product);
// Opens the label dialog (closed by a click outside) over parent.
QWidget* openBarcodeDialog(const ProductsModel& product, QWidget* parent);
// Pushes the product's ledger page (all products when it has no item code).
void openLedger(const ProductsModel& product);

// The filled teal button with white text.
QPushButton* accentButton(const QString& text, std::optional<Icons::Kind> icon = std::nullopt);
// An outlined teal button.
QPushButton* outlinedButton(const QString& text, Icons::Kind icon);
// A text button in one colour.
QPushButton* textButton(const QString& text, const QColor& color, std::optional<Icons::Kind> icon = std::nullopt);
// A flat icon button with a tooltip.
QToolButton* iconButton(Icons::Kind icon, const QColor& color, const QString& tooltip, int size = 20);
// The grey filled search field of the screen headers: a search icon in front
// and a clear button while it holds text.
QLineEdit* searchField(const QString& hint, int width);
// A form field: an outlined, lightly filled box with a teal icon in front and
// its label inside above the text, and a line for its message under the box.
struct LabeledField {
    QWidget* holder = nullptr; // the box and the message line
    QFrame* box = nullptr;
    QLineEdit* edit = nullptr;
    QLabel* error = nullptr;

    // Shows the message under the box ("" hides it).
    void setError(const QString& message) const;
    QString errorText() const;
};
LabeledField labeledField(const QString& label, Icons::Kind icon, const QString& hint = {});
void setReadOnly(const LabeledField& field);

// The white header band of a screen, with a soft shadow; row is its layout.
QWidget* headerBand(class QHBoxLayout*& row);

// The hidden line of a dialog that says why a save failed ("saveError").
QLabel* failureLine();

// A dialog title row: the title and a close button (×) at its end.
QWidget* dialogTitleRow(const QString& title, QWidget* dialog);

} // namespace ProductsUi
