#pragma once
#include "documents/Barcode.h"
#include "documents/Document.h"
#include "documents/Units.h"

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class QTextLayout;

namespace doc {

// Page size and margins in points. A height of 0 makes a page as long as its
// content (thermal receipts); such a page never breaks.
struct PageFormat {
    QSizeF size;
    QMarginsF margins;

    bool grows() const { return size.height() <= 0; }
    static PageFormat a4(qreal margin = Units::mm(20));
    // A roll of that width (mm), as long as its content.
    static PageFormat roll(qreal widthMm, qreal margin = Units::mm(5));
    // The thermal roll of a printer size setting: "80mm" 80 mm, anything else
    // ("58mm") 57 mm, the printable width of those rolls.
    static PageFormat thermal(const QString& sizeSetting, qreal margin = Units::mm(5));
};

// The font and direction of a text: chosen by its own characters
// (PdfFontHelper), or set by the caller: the Latin font left to right, or the
// Arabic-script font right or left to right.
enum class Script { ByText, Latin, ArabicRtl, ArabicLtr };

struct TextStyle {
    qreal size = 10; // points
    bool bold = false;
    QColor color = Qt::black;
    bool italic = false;
    Script script = Script::ByText;

    bool operator==(const TextStyle&) const = default;
};

// A frame drawn around blocks: border (0: none), rounded corners, a fill, and
// the room kept between the frame and what it holds.
struct BoxStyle {
    qreal borderWidth = 0.5;
    qreal radius = 4;
    QColor border = Qt::black;
    QColor background = Qt::transparent;
    qreal padding = 4;
};

// Horizontal alignment. Left and Right are absolute; Start and End follow the
// direction of the text (Start is the right edge for Arabic-script text).
enum class Align { Left, Center, Right, Start, End };

struct TableColumn {
    QString title;
    qreal weight = 1;  // share of the table width
    Align align = Align::Start;
};

struct Table {
    QList<TableColumn> columns;
    QList<QStringList> rows;
    TextStyle headerStyle{10, true};
    TextStyle bodyStyle{10, false};
    qreal padding = 4;
    qreal borderWidth = 0.5;   // 0: no borders
    QColor borderColor = Qt::black;
    QColor headerBackground = Qt::transparent;
    bool showHeader = true;
    // A style for one body cell (totals rows, highlighted amounts); bodyStyle when unset.
    std::function<TextStyle(int row, int column)> cellStyle;
    // A background for one body row (striped tables); none when unset or transparent.
    std::function<QColor(int row)> rowBackground;
    // Asked every few hundred rows with the rows laid so far; false stops the
    // document (PageWriter::table throws Cancelled).
    std::function<bool(int rowsDone)> progress;
};

// A table's rows handed over one at a time (a report reading a query): the
// cells and, optionally, a style per column.
using RowSink = std::function<void(const QStringList& cells, const QList<TextStyle>& styles)>;
// Hands every row, in order, to the sink.
using RowFeed = std::function<void(const RowSink& sink)>;

struct TableFit;

// A document given up through a table's progress callback.
struct Cancelled : std::runtime_error {
    Cancelled()
        : std::runtime_error("cancelled")
    {
    }
};

// Lays blocks down the page from top to bottom and begins a new page when the
// next one doesn't fit, so long reports continue on further pages and nothing
// is clipped: paragraphs break between lines, table rows between lines of
// their cells, and a table's header row is repeated on every page it spans.
//
//     doc::PageWriter w(doc::PageFormat::a4());
//     w.text("PRODUCT LEDGER REPORT", {16, true}, doc::Align::Center);
//     w.table(table);
//     Printing::handOver(w.finish(), "Product ledger", parent);
class PageWriter {
public:
    explicit PageWriter(const PageFormat& format, const QString& title = {});
    ~PageWriter();
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    const PageFormat& format() const { return m_format; }
    qreal left() const { return m_format.margins.left(); }
    qreal contentWidth() const;
    qreal y() const { return m_y; }
    // Room left on this page above the footer (unbounded on a growing page).
    qreal spaceLeft() const;
    int pageIndex() const { return m_pagesOut + static_cast<int>(m_doc.pages.size()) - 1; }
    bool atPageTop() const;

    // Vertical space; dropped at a page break.
    void addSpace(qreal points);
    // A paragraph wrapped to the content width ("\n" breaks lines).
    void text(const QString& text, const TextStyle& style = {}, Align align = Align::Start);
    void rule(qreal thickness = 0.5, const QColor& color = Qt::black);
    // A block kept whole: begun on the next page when it doesn't fit here.
    void block(qreal height, std::function<void(QPainter&, const QRectF&)> paint);
    // The image scaled to fit box (and the content width), proportions kept.
    void image(const QImage& image, const QSizeF& box, Align align = Align::Center);
    void barcode(const Barcode::Encoded& code, const QSizeF& size, bool showText, qreal textSize,
                 Align align = Align::Center);
    // One line with a text at each edge.
    void leftRight(const QString& leftText, const QString& rightText, const TextStyle& style = {});
    // A label at the left edge and its value against the right edge, the value
    // wrapping in the room the label leaves.
    void labelValue(const QString& label, const TextStyle& labelStyle, const QString& value,
                    const TextStyle& valueStyle);
    // The blocks laid by `content` inside a frame, narrower by its padding; a
    // frame whose content runs onto further pages is drawn on each of them.
    void box(const BoxStyle& style, const std::function<void()>& content);
    void table(const Table& table);
    // A table whose rows come from feed (table.rows and cellStyle unused),
    // fitted beforehand from the same rows (TableMeasure).
    void table(const Table& head, const TableFit& fit, const RowFeed& feed);
    void newPage();

    // Runs at the top of every page after the first (a report's running heading).
    void setPageStart(std::function<void(PageWriter&)> start);
    // Reserves `height` at the bottom of every page for a footer, drawn once the
    // page count is known (page numbers are 1-based).
    void setFooter(qreal height, std::function<void(QPainter&, const QRectF& area, int page, int pageCount)> paint);

    // Hands every finished page to output and forgets it, so a long report
    // holds one page at a time. Set before anything is laid; its frames stay on
    // one page. finish() hands the last page.
    void setPageOutput(std::function<void(const QString& title, const Document::Page&)> output);
    // The page count a footer prints on pages handed out before the end: known
    // beforehand (a first laying of the same report counts them).
    void setPageCount(int count);

    // The document; a growing page takes the height of its content.
    Document finish();

    // Height of a paragraph of that width.
    static qreal textHeight(const QString& text, const TextStyle& style, qreal width);
    // The font for a text in that style, in points (PdfFontHelper's choice).
    static QFont fontFor(const QString& text, const TextStyle& style);
    static Qt::LayoutDirection directionFor(const QString& text, const TextStyle& style);

    // A laid-out paragraph (shared by the drawing steps that show its lines).
    struct Paragraph;

private:
    void beginPage();
    // The footer of the page with that index, drawn last on it.
    void addFooter(Document::Page& page, int index, int count) const;
    void place(std::function<void(QPainter&)> step);
    qreal bottom() const;
    void tableHeader(const Table& table, const QList<qreal>& widths, const QList<std::shared_ptr<Paragraph>>& cells,
                     qreal height);

    PageFormat m_format;
    Document m_doc;
    std::function<void(const QString&, const Document::Page&)> m_output;
    int m_pagesOut = 0; // pages handed to the output
    qreal m_y = 0;
    qreal m_pageTop = 0; // where content starts after the running heading
    bool m_inPageStart = false;
    std::function<void(PageWriter&)> m_pageStart;
    qreal m_footerHeight = 0;
    std::function<void(QPainter&, const QRectF&, int, int)> m_footer;
    int m_pageCount = 0; // for a footer on pages handed out
};

} // namespace doc
