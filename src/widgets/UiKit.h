#pragma once
#include "widgets/Icons.h"

#include <QColor>
#include <QString>

#include <optional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QWidget;

// The pieces every screen and dialog is built from: form number reading and
// writing, money texts in the shop's currency, the standard buttons, fields,
// header band, failure line and dialog title row.
namespace UiKit {

// A number as every field reads it (NumberInput); empty when the text is
// blank, no number or beyond the limit. Forms refuse such a text with
// NumberInput::read's reason.
std::optional<double> readDecimal(const QString& text);
// A whole decimal number ("007" reads 7); empty otherwise.
std::optional<qint64> readWhole(const QString& text);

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

// The page's reading start, left or (Arabic, Pashto) right, as an absolute
// alignment: a label starts there even when its own text is Latin.
Qt::Alignment readingStart();

// The white header band of a screen, with a soft shadow; row is its layout.
QWidget* headerBand(QHBoxLayout*& row);

// The hidden line of a dialog that says why a save failed ("saveError").
QLabel* failureLine();

// A dialog title row: the title, from the reading start, and a close button (×) at its end.
QWidget* dialogTitleRow(const QString& title, QWidget* dialog);

} // namespace UiKit
