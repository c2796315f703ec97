#pragma once
#include "core/Money.h"
#include "widgets/Icons.h"

#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The labelled fields of the sale and purchase tills and how they follow the till state.
namespace TillFields {

// The look of the fields, toggles and cards below, set once on the till that
// holds them: one style sheet restyles far faster than one per widget when
// the till is built and put into its window.
QString sheet();
// Sets the till's style sheet once it has a parent (or, shown on its own,
// when first polished): Qt polishes every widget under a style sheet again
// each time the widget holding the sheet is given a new parent.
void styleInWindow(QWidget* till, const QString& sheet);
// A field under a small label, in a column widget; the field is named.
struct Labelled {
    QWidget* box;
    QLabel* label;
    QLineEdit* edit;
};
Labelled make(const QString& label, const QString& name, QWidget* parent);
// Shows the state's text without moving the cursor when it is already there.
void show(QLineEdit* edit, const QString& text);
// "Change: <currency> <amount>": green while the money paid covers the
// total, red when it falls short (the change is negative).
void showChange(QLabel* label, Money change, const QString& currency);
// One half of a two-way toggle ("Credit" | "Cash"), checked when chosen.
QPushButton* toggle(const QString& text, const QString& name, QWidget* parent);
// A rounded white card.
QWidget* card(QWidget* parent);
// Calls `enter` for Return and Enter, `up`/`down` for the arrows (key presses
// only, no repeats); the keys then go on to the field.
void onKeys(QWidget* field, std::function<bool()> enter, std::function<void()> up = {},
            std::function<void()> down = {});

} // namespace TillFields
