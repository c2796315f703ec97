#pragma once
#include "documents/PageWriter.h"

#include <QList>

namespace doc {

// The column widths and the text size of a table. The columns share the width
// by their weights, but none is narrower than its widest word, so an amount,
// a quantity or a code never breaks inside: the room comes from the columns
// with some to spare (their text wraps at its blanks). When the words do not
// all fit, only those holding a digit are kept whole (a long name may break),
// and when even those are wider than the table, its text gets smaller until
// they fit.
struct TableFit {
    const Table* table = nullptr;
    QList<qreal> widths;
    qreal scale = 1; // of every text size of the table

    TextStyle headerStyle() const;
    TextStyle cellStyle(int row, int column) const;
};

TableFit fitTable(const Table& table, qreal width);

// The widest run of the text between blanks, in points (of those holding a
// digit only, with numbersOnly).
qreal widestWord(const QString& text, const TextStyle& style, bool numbersOnly = false);

} // namespace doc
