/*
 * Shows a party's ledger as a list in which each entry carries its invoice or return lines. The
 * model turns rows into entries one page at a time, reads the item lines for the whole page, and
 * keeps the result until the rows are read again or too many pages are held. The delegate asks the
 * model for the line count to size a row and for the entry, line texts and amounts to paint it.
 * The texts of amountTexts and the colours chosen in paint must stay in step.
 */
#include "parties/ui/LedgerHistory.h"

#include "banking/ui/BankDisplay.h"
#include "core/Money.h"
#include "core/ShopCurrency.h"
#include "core/TextRuns.h"
#include "widgets/Theme.h"

#include <QPainter>

#include <algorithm>
#include <QTextOption>

namespace {

const QColor kBlue(0x19, 0x76, 0xD2);
const QColor kGreen(0x38, 0x8E, 0x3C);
const QColor kOrange(0xF5, 0x7C, 0x00);
const QColor kRed(0xD3, 0x2F, 0x2F);
// The height without item lines: 12 above, 42 for the title, 18 for the date and 12 below make 84.
// Each item line adds kLineHeight, so two lines give 84 + 72 = 156.
constexpr int kBaseHeight = 84;
constexpr int kLineHeight = 36;

} // namespace

LedgerHistoryModel::LedgerHistoryModel(ListQuery query, bool customer, InvoiceLines::Book book,
                                       InvoiceLines::Book returnsBook, QObject* parent)
    : ListWindowModel(std::move(query),
                      {{QString(),
                        [customer](const sql::Row& row, int role) {
                            // customer is captured by value because the base class, which takes
                            // this lambda, is built before m_customer.
                            return role == Qt::DisplayRole ? QVariant(LedgerEntry::fromRow(row, customer).title()) : QVariant();
                        }}},
                      parent)
    , m_customer(customer)
    , m_book(book)
    , m_returnsBook(returnsBook)
{
    // Each read of the rows (at once or as it comes in) makes the entries read anew.
    connect(this, &ListWindowModel::refreshed, this, [this] { m_pages.clear(); });
    // Until the page says which rows, none.
    m_shown = {QStringLiteral("0"), {}};
    // The condition "0" is false for each row, so the list starts empty.
    setFilter(m_shown.sql);
}

void LedgerHistoryModel::show(const MoneyCondition& rows)
{
    // Pages are kept by row number, and the same number may stand for another entry after this
    // call.
    m_pages.clear();
    // Asking for the same condition again still reads the rows anew, as their contents may have
    // changed.
    if (rows == m_shown) {
        refresh();
        return;
    }
    m_shown = rows;
    setFilter(rows.sql, rows.args);
}

// Gives the page that holds the row, building it on first use. The reference points into m_pages,
// so use it before another call can clear or add pages; entry and linesOf return copies for that
// reason.
const LedgerHistoryModel::Page& LedgerHistoryModel::pageOf(int row) const
{
    // If a page had 50 rows, row 120 would give index 2, covering rows 100 to 149; the last page
    // stops at rowCount().
    const int index = row / ListWindow::kPageSize;
    if (const auto it = m_pages.constFind(index); it != m_pages.cend())
        return *it;
    // At the limit all pages are dropped at once, which bounds memory without tracking which was
    // used last. Those still needed are built again.
    if (m_pages.size() >= ListWindow::kPagesKept)
        m_pages.clear();
    Page page;
    QList<qint64> invoices;
    QList<qint64> returns;
    const int end = std::min(rowCount(), (index + 1) * ListWindow::kPageSize);
    for (int i = index * ListWindow::kPageSize; i < end; ++i) {
        page.entries << LedgerEntry::fromRow(rowAt(i), m_customer);
        const LedgerEntry& e = page.entries.last();
        if (!e.ino)
            continue;
        // A return's ino is negated for the look-up in the returns book: -7 asks for number 7.
        // linesOf must negate it in the same way to find the lines.
        if (e.kind() == LedgerEntry::Kind::Return)
            returns << -*e.ino;
        else
            invoices << *e.ino;
    }
    // The numbers are gathered first so that each book is read with one call for the page, not one
    // for each row.
    page.lines = InvoiceLines::read(m_book, invoices);
    page.returnLines = InvoiceLines::read(m_returnsBook, returns);
    return *m_pages.insert(index, std::move(page));
}

LedgerEntry LedgerHistoryModel::entry(int row) const
{
    // A row outside the list gives an empty entry, so callers need no check of their own.
    if (row < 0 || row >= rowCount())
        return {};
    return pageOf(row).entries.value(row % ListWindow::kPageSize);
}

QList<InvoiceLine> LedgerHistoryModel::linesOf(int row) const
{
    if (row < 0 || row >= rowCount())
        return {};
    const Page& page = pageOf(row);
    const LedgerEntry& e = page.entries.at(row % ListWindow::kPageSize);
    // An entry without an ino belongs to no invoice and has no lines.
    if (!e.ino)
        return {};
    const bool returned = e.kind() == LedgerEntry::Kind::Return;
    return (returned ? page.returnLines : page.lines).value(returned ? -*e.ino : *e.ino);
}

QStringList LedgerHistoryModel::lineTexts(int row) const
{
    QStringList out;
    const QString currency = shopCurrency();
    for (const InvoiceLine& l : linesOf(row))
        out << InvoiceLines::text(l, currency);
    return out;
}

int LedgerHistoryModel::lineCount(int row) const
{
    return int(linesOf(row).size());
}

// Zero amounts are left out, while the balance always comes last. An opening of 500 with a payment
// of 200 and a balance of 300 gives three texts: the opening with a plus, the payment with a
// minus, and the balance. A negative opening gets no plus.
QStringList LedgerHistoryModel::amountTexts(const LedgerEntry& e)
{
    QStringList out;
    if (e.opening != 0)
        out << (e.opening > 0 ? QStringLiteral("+") : QString()) + Money::fromDouble(e.opening).plain();
    if (e.raise > 0)
        out << QStringLiteral("+") + Money::fromDouble(e.raise).plain();
    if (e.payment > 0)
        out << QStringLiteral("-") + Money::fromDouble(e.payment).plain();
    if (e.returns > 0)
        out << QStringLiteral("-") + Money::fromDouble(e.returns).plain();
    out << QStringLiteral("Balance: ") + Money::fromDouble(e.balance).plain();
    return out;
}

namespace {

// Signed amounts, dates and times read left to right in every language
// ("-400.00", "04:00:00 PM"), only their place follows the direction.
void drawLeftToRight(QPainter* p, const QRect& box, Qt::Alignment align, const QString& text)
{
    // The callers have already mirrored the alignment for the layout direction, so fixing the text
    // direction here does not move the text to the other side.
    QTextOption option(align);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    p->drawText(QRectF(box), text, option);
}

} // namespace

LedgerHistoryDelegate::LedgerHistoryDelegate(const LedgerHistoryModel* model, bool resendButton, QObject* parent)
    : ActionDelegate(Details, parent)
    , m_model(model)
    , m_resend(resendButton)
{
}

QColor LedgerHistoryDelegate::kindColor(LedgerEntry::Kind kind)
{
    // Kinds other than payment and return share blue, and the receipt icon in kindIcon.
    return kind == LedgerEntry::Kind::Payment ? kGreen : kind == LedgerEntry::Kind::Return ? kOrange : kBlue;
}

Icons::Kind LedgerHistoryDelegate::kindIcon(LedgerEntry::Kind kind)
{
    return kind == LedgerEntry::Kind::Payment ? Icons::Kind::Payments
           : kind == LedgerEntry::Kind::Return ? Icons::Kind::Swap
                                               : Icons::Kind::Receipt;
}

QSize LedgerHistoryDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Counting the lines may build the row's page, so the first size asked for on a page can read
    // from the database.
    const int lines = m_model->lineCount(index.row());
    return {option.rect.width(), kBaseHeight + lines * kLineHeight};
}

QList<ActionSpot> LedgerHistoryDelegate::spots(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    if (!m_resend)
        return {};
    const QRect r = option.rect;
    // Written for left to right, then passed through place with the direction. The 32 pixel button
    // starts 44 from the right edge and so leaves 12 free beside it.
    return {{place(QRect(r.right() - 44, r.top() + 16, 32, 32), r, option.direction), Resend, QString()}};
}

void LedgerHistoryDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const LedgerEntry e = m_model->entry(index.row());
    const QRect r = option.rect;
    const Qt::LayoutDirection dir = option.direction;
    // Boxes below are worked out as if left to right, and at() places them for the actual
    // direction.
    const auto at = [&](const QRect& logical) { return place(logical, r, dir); };
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->fillRect(r, Qt::white);
    p->fillRect(QRect(r.left() + 16, r.bottom(), r.width() - 32, 1), QColor(0xEE, 0xEE, 0xEE));

    const QColor c = kindColor(e.kind());
    const QRect square(r.left() + 16, r.top() + 16, 40, 40);
    p->setPen(Qt::NoPen);
    // An alpha of 26 out of 255 gives a tint of about a tenth behind the icon in full colour.
    p->setBrush(QColor(c.red(), c.green(), c.blue(), 26));
    p->drawRoundedRect(at(square), 8, 8);
    Icons::paint(*p, QRectF(at(square.adjusted(10, 10, -10, -10))), kindIcon(e.kind()), c);

    // With the button, the amounts end 56 from the right edge, 12 before the button starts at 44.
    const int end = r.right() - (m_resend ? 56 : 16);
    const int amountsWidth = 170;
    // The 32 taken off is a gap of 16 on either side. In a row from 0 to 599 without the button,
    // end is 583, the text starts at 71 and is 326 wide, and the amounts start at 413, 16 after
    // it.
    const QRect middle(square.right() + 16, r.top() + 12, end - amountsWidth - square.right() - 32, r.height() - 24);
    const Qt::Alignment startAlign = QStyle::visualAlignment(dir, Qt::AlignLeft);
    const QFont titleFont = pixelFont(14, QFont::DemiBold);
    p->setFont(titleFont);
    p->setPen(QColor(0x21, 0x21, 0x21));
    p->drawText(at(QRect(middle.left(), middle.top(), middle.width(), 40)), int(startAlign | Qt::AlignTop),
                shownTitle(e));
    // y moves down with each item line, so the date lands below the last one, or right under the
    // title when there are none.
    int y = middle.top() + 42;
    const QFont lineFont = pixelFont(12);
    p->setFont(lineFont);
    p->setPen(Theme::darkText);
    for (const QString& line : m_model->lineTexts(index.row())) {
        p->drawText(at(QRect(middle.left(), y, middle.width(), kLineHeight)), int(startAlign | Qt::AlignTop), line);
        y += kLineHeight;
    }
    p->setFont(pixelFont(11));
    p->setPen(Theme::hint);
    drawLeftToRight(p, at(QRect(middle.left(), y, middle.width(), 18)), startAlign | Qt::AlignTop,
                    e.date + QStringLiteral(" • ") + e.time);

    const QStringList amounts = LedgerHistoryModel::amountTexts(e);
    QList<QColor> colors;
    // The same tests in the same order as in amountTexts, so that colors.at(i) belongs to
    // amounts.at(i). A condition changed in one place only would shift the colours or run past the
    // end of the list.
    if (e.opening != 0)
        colors << kBlue;
    if (e.raise > 0)
        colors << kBlue;
    if (e.payment > 0)
        colors << kGreen;
    if (e.returns > 0)
        colors << kOrange;
    colors << (e.balance >= 0 ? kGreen : kRed);
    const Qt::Alignment endAlign = QStyle::visualAlignment(dir, Qt::AlignRight);
    for (int i = 0; i < amounts.size(); ++i) {
        // The last text is the balance, drawn smaller than the amounts above it.
        p->setFont(pixelFont(i + 1 == amounts.size() ? 12 : 14, QFont::DemiBold));
        p->setPen(colors.at(i));
        drawLeftToRight(p, at(QRect(end - amountsWidth, r.top() + 12 + i * 20, amountsWidth, 20)),
                        endAlign | Qt::AlignVCenter, amounts.at(i));
    }
    // Drawn from spots() itself, so the icon follows the button's rectangle; without the resend
    // button the list is empty.
    for (const ActionSpot& s : spots(option, index))
        Icons::paint(*p, QRectF(s.rect.adjusted(6, 6, -6, -6)), Icons::Kind::Sync, kBlue);
    p->restore();
}

QString LedgerHistoryDelegate::shownTitle(const LedgerEntry& e)
{
    // Only the painted title goes through isolatedLines; the model's display role gives title() as
    // it is.
    return isolatedLines(e.title());
}
