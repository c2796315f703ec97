#pragma once
#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class QLineEdit;
class QPushButton;
class QWidget;

// Small pieces the payroll screens share.
namespace PayrollWidgets {

// A day from a calendar limited to 1 January 2000 – 1 January 2100, opening on
// today; nothing when cancelled. Tests answer it through setDayAnswer.
std::optional<QDate> pickDay(QWidget* parent);
void setDayAnswer(std::function<std::optional<QDate>()> answer);

// The shop currency, a blank and the amount grouped with two decimals.
QString money(double amount);

// A read-only field that opens the day picker when clicked and writes the day in `format`.
QLineEdit* dayField(const QString& placeholder, const QString& format, QWidget* parent);

// A flat button of the accent colour (filled) or outlined.
QPushButton* button(const QString& text, QWidget* parent, bool filled = true);

} // namespace PayrollWidgets
