#pragma once
#include <QList>
#include <QString>

#include <optional>

// How long a text typed by staff may be, so that it fits the printed
// documents. Measured with the documents' fonts: a name of 80 characters takes
// at most two lines in an A4 ledger's party header and the A4 invoice's
// customer line, four on a 57 mm receipt; a note of 200 six lines of a 57 mm
// receipt's note box, three on A4. Every form and every controller a form
// writes through refuses a longer text with these numbers; rows downloaded
// from the server are the server's and are stored as they come.
namespace TextBounds {

inline constexpr int name = 80;         // people, shops, products and their brands, units, banks, e-mails
inline constexpr int description = 200; // addresses, descriptions, notes, cheque details
inline constexpr int code = 50;         // phone, account and identity numbers, currency

// A typed text, the bound it keeps, and the words that name it in a refusal.
struct Field {
    QString label;
    QString text;
    int bound = name;
};

// The first field longer than its bound.
std::optional<Field> firstTooLong(const QList<Field>& fields);

} // namespace TextBounds
