/*
 * Lays content down pages as recorded paint steps: a block is measured, moved to a new page when
 * it doesn't fit, stored as a closure on the current page, and m_y moves down by its height.
 * Nothing is painted here; the steps run later, so they carry their values with them. Paragraphs
 * and table rows can split between lines, while what goes through block stays whole. Without an
 * output the pages gather in m_doc until finish; with one, beginPage hands over the finished page
 * and only the current page is held.
 */
#include "documents/PageWriter.h"

#include "documents/PdfFontHelper.h"
#include "documents/TableFit.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <limits>

namespace doc {

PageFormat PageFormat::a4(qreal margin)
{
    return {QSizeF(Units::mm(210), Units::mm(297)), QMarginsF(margin, margin, margin, margin)};
}

PageFormat PageFormat::roll(qreal widthMm, qreal margin)
{
    // The height of 0 makes grows() true, which turns page breaks off until finish sets the real
    // height.
    return {QSizeF(Units::mm(widthMm), 0), QMarginsF(margin, margin, margin, margin)};
}

PageFormat PageFormat::thermal(const QString& sizeSetting, qreal margin)
{
    return roll(sizeSetting == QLatin1String("80mm") ? 80 : 57, margin);
}

// ---------------------------------------------------------------------------

// Keeps what its lines need to be laid out again when drawn, not the layout
// itself: a long report holds thousands of cells, and a layout each would stay
// in memory for the whole document.
struct PageWriter::Paragraph {
    QString body;
    QFont font;
    QTextOption option;
    qreal width = 1;
    // Top and height of each line, measured once in make. Page breaks are decided from these, so
    // layOut must break the text the same way when it is drawn.
    QList<qreal> tops;
    QList<qreal> heights;
    QColor color;

    int lines() const { return static_cast<int>(heights.size()); }
    // Height of the lines [from, to); 0 when the two are equal.
    qreal height(int from, int to) const
    {
        qreal h = 0;
        for (int i = from; i < to; ++i)
            h += heights.at(i);
        return h;
    }
    // Lines [from, to) with the first one's top at top.
    void draw(QPainter& p, qreal x, qreal top, int from, int to) const
    {
        const auto layout = layOut();
        p.setPen(color);
        for (int i = from; i < to; ++i)
            layout->lineAt(i).draw(&p, QPointF(x, top - tops.at(from)));
    }

    // Runs once to measure and again for each draw. It depends only on body, font, option and
    // width, so these must not change after make, or the lines would no longer match the stored
    // heights.
    std::unique_ptr<QTextLayout> layOut() const
    {
        auto layout = std::make_unique<QTextLayout>(body, font, Units::pointDevice());
        layout->setTextOption(option);
        layout->beginLayout();
        qreal y = 0;
        // createLine gives an invalid line once the text is used up; a line needs its width before
        // its height can be read.
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
        layout->endLayout();
        return layout;
    }

    static std::shared_ptr<Paragraph> make(const QString& text, const TextStyle& style, qreal width, Align align)
    {
        auto para = std::make_shared<Paragraph>();
        para->color = style.color;
        para->body = text;
        // QTextLayout doesn't break at "\n", but it does at the line separator.
        para->body.replace(QLatin1Char('\n'), QChar::LineSeparator);
        para->font = fontFor(text, style);
        // A column narrower than its padding would give a width of zero or less.
        para->width = qMax<qreal>(width, 1);
        QTextOption option;
        // A word longer than the line is broken inside rather than running out of its cell.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        option.setUseDesignMetrics(true);
        const Qt::LayoutDirection direction = directionFor(text, style);
        option.setTextDirection(direction);
        // QTextLayout takes alignments as visual ones; Start and End are resolved here.
        const bool rtl = direction == Qt::RightToLeft;
        switch (align) {
        case Align::Left:
            option.setAlignment(Qt::AlignLeft);
            break;
        case Align::Right:
            option.setAlignment(Qt::AlignRight);
            break;
        case Align::Center:
            option.setAlignment(Qt::AlignHCenter);
            break;
        case Align::Start:
            option.setAlignment(rtl ? Qt::AlignRight : Qt::AlignLeft);
            break;
        case Align::End:
            option.setAlignment(rtl ? Qt::AlignLeft : Qt::AlignRight);
            break;
        }
        para->option = option;
        // This layout is only for measuring and is dropped when make returns.
        const auto layout = para->layOut();
        for (int i = 0; i < layout->lineCount(); ++i) {
            para->tops << layout->lineAt(i).y();
            para->heights << layout->lineAt(i).height();
        }
        return para;
    }
};

QFont PageWriter::fontFor(const QString& text, const TextStyle& style)
{
    QFont font;
    switch (style.script) {
    case Script::ByText:
        font = PdfFontHelper::getFontForText(text, style.size, style.bold);
        break;
    case Script::Latin:
        font = PdfFontHelper::latinFont(style.size, style.bold);
        break;
    case Script::ArabicRtl:
    case Script::ArabicLtr:
        font = PdfFontHelper::arabicFont(style.size, style.bold);
        break;
    }
    font.setItalic(style.italic);
    return Units::sized(font, style.size, Units::pointDevice());
}

Qt::LayoutDirection PageWriter::directionFor(const QString& text, const TextStyle& style)
{
    switch (style.script) {
    case Script::ByText:
        return PdfFontHelper::getTextDirection(text);
    case Script::ArabicRtl:
        return Qt::RightToLeft;
    // Latin and ArabicLtr: the Arabic-script font alone doesn't turn the direction.
    default:
        return Qt::LeftToRight;
    }
}

qreal PageWriter::textHeight(const QString& text, const TextStyle& style, qreal width)
{
    // The same paragraph that text() builds, so the height agrees with what is laid at that width.
    // Alignment doesn't affect it.
    const auto p = Paragraph::make(text, style, width, Align::Start);
    return p->height(0, p->lines());
}

// ---------------------------------------------------------------------------

PageWriter::PageWriter(const PageFormat& format, const QString& title)
    : m_format(format)
{
    m_doc.title = title;
    // The first page exists from here on, so place and box can rely on a last page.
    beginPage();
}

PageWriter::~PageWriter() = default;

qreal PageWriter::contentWidth() const
{
    return m_format.size.width() - m_format.margins.left() - m_format.margins.right();
}

qreal PageWriter::bottom() const
{
    // Practically endless, so the fit checks pass on a growing page.
    if (m_format.grows())
        return std::numeric_limits<qreal>::max();
    return m_format.size.height() - m_format.margins.bottom() - m_footerHeight;
}

qreal PageWriter::spaceLeft() const
{
    return bottom() - m_y;
}

bool PageWriter::atPageTop() const
{
    // The tolerance absorbs rounding in summed heights. The top lies below the running heading, so
    // a page holding just that heading still counts as empty.
    return m_y <= m_pageTop + 0.001;
}

void PageWriter::beginPage()
{
    // The finished page leaves before the new one is appended. Its footer goes on now, with the
    // count from setPageCount, as the real one isn't known yet. Raising m_pagesOut while the list
    // is emptied keeps pageIndex() running on across the document.
    if (m_output && !m_doc.pages.isEmpty()) {
        if (m_footer)
            addFooter(m_doc.pages.last(), m_pagesOut, m_pageCount);
        m_output(m_doc.title, m_doc.pages.last());
        m_doc.pages.clear();
        ++m_pagesOut;
    }
    m_doc.pages.append(Document::Page{m_format.size, {}});
    m_y = m_format.margins.top();
    m_pageTop = m_y;
    // The flag stops a heading that itself overflows the page from starting another heading
    // without end.
    if (m_pageStart && pageIndex() > 0 && !m_inPageStart) {
        m_inPageStart = true;
        m_pageStart(*this);
        m_inPageStart = false;
        // Content starts below the heading. Without this a block too tall for the remaining room
        // would never find itself at a page top and would keep asking for new pages.
        m_pageTop = m_y;
    }
}

void PageWriter::newPage()
{
    // Lets callers ask for a break without checking the format first.
    if (m_format.grows())
        return;
    beginPage();
}

void PageWriter::place(std::function<void(QPainter&)> step)
{
    m_doc.pages.last().steps.append(std::move(step));
}

void PageWriter::setPageOutput(std::function<void(const QString&, const Document::Page&)> output)
{
    m_output = std::move(output);
}

void PageWriter::setPageCount(int count)
{
    m_pageCount = count;
}

void PageWriter::addFooter(Document::Page& page, int index, int count) const
{
    // The band between bottom() and the bottom margin, which content leaves free. It is measured
    // from the page's own height, so a growing page needs its final height first.
    const QRectF area(left(), page.size.height() - m_format.margins.bottom() - m_footerHeight, contentWidth(),
                      m_footerHeight);
    // Copied so that the step doesn't depend on the writer, which may be gone when the page is
    // painted.
    auto footer = m_footer;
    page.steps.append([footer, area, index, count](QPainter& p) { footer(p, area, index + 1, count); });
}

void PageWriter::setPageStart(std::function<void(PageWriter&)> start)
{
    m_pageStart = std::move(start);
}

void PageWriter::setFooter(qreal height, std::function<void(QPainter&, const QRectF&, int, int)> paint)
{
    // bottom() reads this at each fit check, so set it before laying anything: content already
    // placed has left no room for the footer.
    m_footerHeight = qMax<qreal>(0, height);
    m_footer = std::move(paint);
}

void PageWriter::addSpace(qreal points)
{
    if (points <= 0)
        return;
    // The break stands in for the space: 20 points asked with 12 left starts the next page at its
    // top, not 20 below it.
    if (points > spaceLeft()) {
        newPage();
        return;
    }
    m_y += points;
}

void PageWriter::text(const QString& text, const TextStyle& style, Align align)
{
    const auto para = Paragraph::make(text, style, contentWidth(), align);
    const qreal x = left();
    int from = 0;
    // Each round places as many lines as fit. Ten lines of 12 points with 50 left put four (48
    // points) here and carry six over.
    while (from < para->lines()) {
        int to = from;
        qreal h = 0;
        while (to < para->lines() && h + para->heights.at(to) <= spaceLeft() + 0.001) {
            h += para->heights.at(to);
            ++to;
        }
        // Nothing fits: try again on a new page, or, when already at a page top, take one line
        // anyway. So each retry is followed by progress and the loop ends.
        if (to == from) {
            if (!atPageTop()) {
                newPage();
                continue;
            }
            h = para->heights.at(to); // a line taller than a page: drawn as it is
            ++to;
        }
        const qreal top = m_y;
        // The pieces of a split paragraph share one Paragraph and differ in their line range.
        place([para, x, top, from, to](QPainter& p) { para->draw(p, x, top, from, to); });
        m_y += h;
        from = to;
        // Only with lines left, so a paragraph ending at the foot leaves no blank page behind it.
        if (from < para->lines())
            newPage();
    }
}

void PageWriter::rule(qreal thickness, const QColor& color)
{
    block(thickness, [thickness, color](QPainter& p, const QRectF& r) {
        p.setPen(QPen(color, thickness));
        // A pen paints half its width to either side; the shift keeps the line inside the block's
        // height.
        const qreal y = r.top() + thickness / 2;
        p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    });
}

void PageWriter::block(qreal height, std::function<void(QPainter&, const QRectF&)> paint)
{
    // A block taller than a page is drawn at the page top as it is. m_y then lies past bottom(),
    // and the next block moves on.
    if (height > spaceLeft() && !atPageTop())
        newPage();
    const QRectF r(left(), m_y, contentWidth(), height);
    // paint runs when the page is drawn, not now, so whatever it refers to must live until then.
    // The rectangle is fixed here.
    place([paint = std::move(paint), r](QPainter& p) { paint(p, r); });
    m_y += height;
}

namespace {

// Images and barcodes have no text direction, so Start means left and End means right.
qreal alignedX(Align align, qreal left, qreal width, qreal itemWidth)
{
    switch (align) {
    case Align::Center:
        return left + (width - itemWidth) / 2;
    case Align::Right:
    case Align::End:
        return left + width - itemWidth;
    default:
        return left;
    }
}

} // namespace

void PageWriter::image(const QImage& img, const QSizeF& box, Align align)
{
    if (img.isNull() || box.isEmpty())
        return;
    // The block takes the scaled height, not the box's: a 200 x 100 image in a 100 x 100 box is
    // drawn 100 x 50 and uses 50 points. A small image is enlarged to the box.
    QSizeF size = img.size().toSizeF().scaled(QSizeF(qMin(box.width(), contentWidth()), box.height()),
                                              Qt::KeepAspectRatio);
    block(size.height(), [img, size, align](QPainter& p, const QRectF& r) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRectF(alignedX(align, r.left(), r.width(), size.width()), r.top(), size.width(), size.height()),
                    img);
    });
}

void PageWriter::barcode(const Barcode::Encoded& code, const QSizeF& wanted, bool showText, qreal textSize, Align align)
{
    // Only the width is cut to the content; the height stays as asked.
    const QSizeF size(qMin(wanted.width(), contentWidth()), wanted.height());
    block(size.height(), [code, size, showText, textSize, align](QPainter& p, const QRectF& r) {
        const QRectF box(alignedX(align, r.left(), r.width(), size.width()), r.top(), size.width(), size.height());
        Barcode::draw(p, box, code, showText, textSize);
    });
}

void PageWriter::leftRight(const QString& leftText, const QString& rightText, const TextStyle& style)
{
    labelValue(leftText, style, rightText, style);
}

void PageWriter::labelValue(const QString& label, const TextStyle& labelStyle, const QString& value,
                            const TextStyle& valueStyle)
{
    constexpr qreal gap = 4;
    // The label gets its natural width, up to half the content, and wraps beyond that. With a
    // content width of 200, a 60 point label leaves the value 200 - 60 - 1 - 4 = 135.
    const qreal labelWidth = qMin(QFontMetricsF(fontFor(label, labelStyle), Units::pointDevice()).horizontalAdvance(label),
                                  contentWidth() / 2);
    // The extra point keeps rounding from wrapping a label that just fits.
    const auto l = Paragraph::make(label, labelStyle, labelWidth + 1, Align::Left);
    const qreal valueWidth = contentWidth() - labelWidth - 1 - gap;
    const auto r = Paragraph::make(value, valueStyle, valueWidth, Align::Right);
    // The taller side sets the height. Both sides form one block, so a long value moves to the
    // next page whole.
    const qreal h = qMax(l->height(0, l->lines()), r->height(0, r->lines()));
    block(h, [l, r, valueWidth](QPainter& p, const QRectF& rect) {
        l->draw(p, rect.left(), rect.top(), 0, l->lines());
        r->draw(p, rect.right() - valueWidth, rect.top(), 0, r->lines());
    });
}

void PageWriter::box(const BoxStyle& style, const std::function<void()>& content)
{
    // The frame's first piece starts where it stands; it is drawn under what
    // was placed after that point once the content has been laid.
    struct Start {
        int page;
        qreal top;
        qsizetype step;
    };
    // Done before the start is recorded, so that the frame doesn't begin at a foot with no room
    // for its padding.
    if (style.padding * 2 > spaceLeft() && !atPageTop())
        newPage();
    const Start start{pageIndex(), m_y, m_doc.pages.last().steps.size()};
    m_y += style.padding;
    // Narrowing the format's own margins makes left() and contentWidth() fit the inside of the
    // frame for whatever content lays; a nested box narrows them further.
    const QMarginsF margins = m_format.margins;
    m_format.margins.setLeft(margins.left() + style.padding);
    m_format.margins.setRight(margins.right() + style.padding);
    content();
    m_format.margins = margins;
    // The closing padding stops at the page's bottom but never pulls m_y up: with padding 4 and
    // bottom 782, 780 becomes 782, while 785 stays 785.
    m_y = qMin(m_y + style.padding, qMax(m_y, bottom()));

    const int last = pageIndex();
    // Pages already handed to the output can't be changed, so framing begins at the first page
    // still held.
    for (int page = qMax(start.page, m_pagesOut); page <= last; ++page) {
        const qreal top = page == start.page ? start.top : m_format.margins.top();
        const qreal end = page == last ? m_y : bottom();
        // Drawn in by half the border, so the stroke stays inside the area.
        const QRectF frame(left() + style.borderWidth / 2, top + style.borderWidth / 2,
                           contentWidth() - style.borderWidth, end - top - style.borderWidth);
        auto& steps = m_doc.pages[page - m_pagesOut].steps;
        // Inserted at the recorded place, the fill lies over earlier content and under the box's
        // own. An outer box is inserted after its inner ones, at the same place or before, and so
        // ends up beneath them.
        steps.insert(page == start.page ? start.step : 0, [frame, style](QPainter& p) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setBrush(style.background.alpha() > 0 ? QBrush(style.background) : QBrush(Qt::NoBrush));
            p.setPen(style.borderWidth > 0 ? QPen(style.border, style.borderWidth) : QPen(Qt::NoPen));
            p.drawRoundedRect(frame, style.radius, style.radius);
        });
    }
}

// ---------------------------------------------------------------------------

void PageWriter::tableHeader(const Table& t, const QList<qreal>& widths,
                             const QList<std::shared_ptr<Paragraph>>& cells, qreal height)
{
    // The room isn't checked here; startPage and placeHeader deal with the page first.
    const qreal top = m_y;
    const qreal x0 = left();
    const qreal pad = t.padding;
    const QColor background = t.headerBackground;
    const QPen border(t.borderColor, t.borderWidth);
    place([border, background, pad, widths, cells, height, top, x0](QPainter& p) {
        qreal x = x0;
        for (int c = 0; c < cells.size(); ++c) {
            const QRectF cell(x, top, widths.at(c), height);
            if (background.alpha() > 0)
                p.fillRect(cell, background);
            cells.at(c)->draw(p, x + pad, top + pad, 0, cells.at(c)->lines());
            // Set again for each cell, because drawing the text changes the pen to the text
            // colour.
            if (border.widthF() > 0) {
                p.setPen(border);
                p.setBrush(Qt::NoBrush);
                p.drawRect(cell);
            }
            x += widths.at(c);
        }
    });
    m_y += height;
}

void PageWriter::table(const Table& t)
{
    if (t.columns.isEmpty())
        return;
    const TableFit fit = fitTable(t, contentWidth());
    const int columns = static_cast<int>(t.columns.size());
    // Stored rows pass through the same feed as streamed ones, so both are laid out by one
    // routine.
    table(t, fit, [&](const RowSink& sink) {
        for (int r = 0; r < t.rows.size(); ++r) {
            QList<TextStyle> styles;
            for (int c = 0; c < columns; ++c)
                styles << (t.cellStyle ? t.cellStyle(r, c) : t.bodyStyle);
            sink(t.rows.at(r), styles);
        }
    });
}

void PageWriter::table(const Table& t, const TableFit& fit, const RowFeed& feed)
{
    const int columns = static_cast<int>(t.columns.size());
    if (columns == 0)
        return;
    const QList<qreal>& widths = fit.widths;
    const qreal pad = t.padding;
    const QPen border(t.borderColor, t.borderWidth);

    // Laid once and shared by the header steps of the pages the table spans.
    QList<std::shared_ptr<Paragraph>> header;
    qreal headerHeight = 0;
    if (t.showHeader) {
        for (int c = 0; c < columns; ++c) {
            header << Paragraph::make(t.columns.at(c).title, fit.headerStyle(), widths.at(c) - 2 * pad,
                                      t.columns.at(c).align);
            headerHeight = qMax(headerHeight, header.last()->height(0, header.last()->lines()) + 2 * pad);
        }
    }
    // A page holds no row of this table yet, only (at most) its header: a row
    // that doesn't fit there is split rather than moved on.
    bool fresh = false;
    auto startPage = [&] {
        newPage();
        if (t.showHeader)
            tableHeader(t, widths, header, headerHeight);
        fresh = true;
    };
    // The header waits for the first row: it never stands alone at the foot of a page.
    bool headerPlaced = false;
    // Called with the first row's height: a header of 20 and a row of 30 with 40 points left both
    // go to the next page.
    auto placeHeader = [&](qreal firstHeight) {
        if (headerHeight + firstHeight > spaceLeft() && !atPageTop())
            newPage();
        fresh = true;
        if (t.showHeader)
            tableHeader(t, widths, header, headerHeight);
        headerPlaced = true;
    };

    int r = 0;
    feed([&](const QStringList& row, const QList<TextStyle>& styles) {
        // Asked at rows 0, 256, 512 and so on. The exception passes through the feed, which must
        // let it out for the document to stop.
        if (t.progress && r % 256 == 0 && !t.progress(r))
            throw Cancelled();
        QList<std::shared_ptr<Paragraph>> cells;
        qreal rowHeight = 0;
        for (int c = 0; c < columns; ++c) {
            const TextStyle style = fit.scaled(c < styles.size() ? styles.at(c) : t.bodyStyle);
            // A row with too few cells gives empty texts for the rest, so the borders stay
            // complete.
            cells << Paragraph::make(row.value(c), style, widths.at(c) - 2 * pad, t.columns.at(c).align);
            rowHeight = qMax(rowHeight, cells.last()->height(0, cells.last()->lines()) + 2 * pad);
        }
        if (!headerPlaced)
            placeHeader(rowHeight);
        // A row that doesn't fit moves on whole. On a fresh page moving wouldn't help, so it is
        // split below.
        if (rowHeight > spaceLeft() && !fresh)
            startPage();

        // Place the row, splitting it between lines where it is taller than the page.
        QList<int> next(columns, 0);
        for (;;) {
            const qreal avail = spaceLeft() - 2 * pad;
            QList<int> upTo = next;
            qreal segment = 0;
            bool any = false;
            bool done = true;
            for (int c = 0; c < columns; ++c) {
                qreal h = 0;
                // Each cell takes the lines that fit. With 30 points free, one with 12 point lines
                // takes two and one with 16 point lines takes one; the piece is then 24 high.
                while (upTo[c] < cells.at(c)->lines() && h + cells.at(c)->heights.at(upTo[c]) <= avail + 0.001) {
                    h += cells.at(c)->heights.at(upTo[c]);
                    ++upTo[c];
                }
                any = any || upTo[c] > next[c];
                done = done && upTo[c] == cells.at(c)->lines();
                segment = qMax(segment, h);
            }
            // No cell could place a line though some remain. After other rows, a new page gives
            // more room; on a fresh page a line is forced, which keeps this loop from running
            // forever.
            if (!any && !done) {
                if (!fresh) {
                    startPage();
                    continue;
                }
                // Not one line fits on a page of its own: one line per cell, drawn as it is.
                done = true;
                for (int c = 0; c < columns; ++c) {
                    if (upTo[c] < cells.at(c)->lines()) {
                        segment = qMax(segment, cells.at(c)->heights.at(upTo[c]));
                        ++upTo[c];
                    }
                    done = done && upTo[c] == cells.at(c)->lines();
                }
            }
            // Each piece of a split row carries its own padding and is drawn as a closed cell.
            const qreal height = segment + 2 * pad;
            const qreal top = m_y;
            const qreal x0 = left();
            const QColor background = t.rowBackground ? t.rowBackground(r) : QColor(Qt::transparent);
            // next and upTo are copied as they stand now, so the step keeps its own line range
            // while the loop moves on.
            place([border, background, widths, cells, next, upTo, top, height, x0, pad](QPainter& p) {
                qreal x = x0;
                for (int c = 0; c < cells.size(); ++c) {
                    if (background.alpha() > 0)
                        p.fillRect(QRectF(x, top, widths.at(c), height), background);
                    cells.at(c)->draw(p, x + pad, top + pad, next.at(c), upTo.at(c));
                    if (border.widthF() > 0) {
                        p.setPen(border);
                        p.setBrush(Qt::NoBrush);
                        p.drawRect(QRectF(x, top, widths.at(c), height));
                    }
                    x += widths.at(c);
                }
            });
            m_y += height;
            fresh = false;
            next = upTo;
            if (done)
                break;
            // Lines are left over: they continue on a new page, under a repeated header.
            startPage();
        }
        ++r;
    });
    // The feed gave no row, so the header still has to be placed.
    if (!headerPlaced)
        placeHeader(0);
}

Document PageWriter::finish()
{
    // The height must be final before addFooter, which places the footer from the page's bottom
    // edge.
    if (m_format.grows())
        m_doc.pages.last().size.setHeight(m_y + m_format.margins.bottom() + m_footerHeight);
    // The pages have gone to the output, so the document returned holds the title but no pages.
    // Call finish once, as it gives up the last page.
    if (m_output) {
        if (m_footer)
            addFooter(m_doc.pages.last(), m_pagesOut, m_pageCount);
        m_output(m_doc.title, m_doc.pages.last());
        m_doc.pages.clear();
        ++m_pagesOut;
        return m_doc;
    }
    if (m_footer) {
        // The total is known only now, which is why footers wait until here when pages are kept.
        const int count = m_doc.pageCount();
        for (int i = 0; i < count; ++i)
            addFooter(m_doc.pages[i], i, count);
    }
    return m_doc;
}

} // namespace doc
