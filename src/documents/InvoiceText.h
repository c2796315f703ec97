#pragma once
#include <QString>

// The texts invoices print: money in its shortest form (fixed decimals are
// Money::plain, as the till writes them), the amount in words, and the
// test that sends a text to the Arabic-script font.
namespace InvoiceText {

// Money in its shortest form, from the amount rounded to cents, with ".0"
// after a whole number: 1500 "1500.0", 12.5 "12.5", 1.1 * 3 "3.3".
QString plain(double value);

// True when the text holds a character of U+0591..U+07FF, U+FB1D..U+FDFD or
// U+FE70..U+FEFC.
bool _isRtlLanguage(const QString& text);

// English words of a whole number: "one thousand five hundred twenty-one",
// "minus twelve", "zero".
QString numberToWords(qint64 number);
// The words of the whole amount, a blank, the currency, a blank and, when the
// amount rounded to cents has a positive cents part, "and <cents>/100":
// (PKR, 1500.75) "one thousand five hundred PKR and 75/100". Empty for an
// amount that is no finite number or lies beyond the whole numbers held.
QString _amountToWords(const QString& currency, double amount);

} // namespace InvoiceText
