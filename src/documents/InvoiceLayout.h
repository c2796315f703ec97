#pragma once
#include "core/Result.h"
#include "documents/Document.h"
#include "documents/InvoiceValues.h"
#include "documents/PageWriter.h"

#include <QImage>

#include <functional>

// The invoice documents: the printed one (a thermal roll, or A4 pages) and
// the A4 one sent when an invoice is shared.
namespace Invoice {

// A roll 80 mm ("80mm") or 57 mm wide when a record is stored and its printer
// type is exactly "thermal"; A4 pages of 25 lines otherwise.
Result<Document> printDocument(const PrintValues& values, const Context& context);
Result<Document> shareDocument(const ShareValues& values, const Context& context);

// Shared by both: what the layouts are made of.
namespace Layout {

constexpr int kLinesPerPage = 25;

// A4 with 2 cm margins and 20 pt more around the content.
doc::PageFormat a4();
// The style of a text: the Arabic-script font for the texts the right-to-left
// test picks, laid right to left when `rtl` (prints) or left to right (shares).
doc::TextStyle style(const QString& text, qreal size, bool bold = false, bool italic = false, bool rtl = true);
// The logo as an image; fails when the bytes are no readable image.
Result<QImage> logo(const Context& context);

// The item table of lines [from, to), numbered on from `from` + 1.
struct TableLook {
    QList<qreal> weights;
    qreal size = 10;
    bool rtl = true;
    std::function<QStringList(const InvoiceItem& line)> cells; // Qty, Price, Dis, Total
};
doc::Table itemTable(const QList<InvoiceItem>& lines, int from, int to, const TableLook& look);

// Header on the first page, a table of `perPage` lines on each (0: all on one),
// footer on the last; an empty list still gives one page with both.
void layPages(doc::PageWriter& w, const QList<InvoiceItem>& lines, int perPage, const std::function<void()>& header,
              const std::function<void(int from, int to)>& table, const std::function<void()>& footer);

} // namespace Layout
} // namespace Invoice
