/*
 * Turns the records of purchases and purchase returns into texts and colours, and paints them as
 * table rows or cards. PurchaseRowsModelBase::data() reads the row's record and answers by role:
 * the table asks by column, the card by the roles that name a field. Both delegates share the chip
 * and button helpers. Painting and spots() each call buttonsIn(), so what is drawn and what can be
 * clicked agree only while both pass the same area and the same withReturn.
 */
#include "purchases/ui/PurchaseListRows.h"

#include "core/Money.h"
#include "core/ShopCurrency.h"
#include "purchases/PurchaseStatus.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"

#include <QPainter>
#include <QStyle>

using namespace PurchaseListRows;

namespace {

// The order must match headings(). Status holds for purchases only: in the returns list column 5
// is the actions column, so code that tests for Status has to rule out the actions column or a
// missing status first.
enum Column { Number, Supplier, Date, Amount, Second, Status };

const QString kDetails = QStringLiteral("Details");

QString statusText(PurchaseStatus s)
{
    switch (s) {
    case PurchaseStatus::Returned:
        return QStringLiteral("Returned");
    case PurchaseStatus::Pending:
        return QStringLiteral("Pending");
    case PurchaseStatus::Paid:
        // Paid leaves the switch for the shared return, so a number cast to PurchaseStatus that
        // matches none of the three also reads "Paid". statusColor() falls back to green in the
        // same way.
        break;
    }
    return QStringLiteral("Paid");
}

QColor statusColor(PurchaseStatus s)
{
    return s == PurchaseStatus::Returned ? grey : s == PurchaseStatus::Pending ? orange : green;
}

// A rounded chip of a text in its colour on a light tint of it.
void paintChip(QPainter* p, const QRect& box, const QString& text, const QColor& color)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(color, 1));
    QColor back = color;
    back.setAlpha(30);
    p->setBrush(back);
    // The half pixel inset puts the one pixel outline on pixel centres, so it stays sharp under
    // antialiasing and inside the box.
    p->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p->setFont(ActionDelegate::pixelFont(12, QFont::Bold));
    p->setPen(color);
    p->drawText(box, Qt::AlignCenter, text);
    p->restore();
}

int chipWidth(const QString& text)
{
    // Measures with the font paintChip() draws with; change both together. The 20 leaves 10 pixels
    // on either side, so a text 40 wide gets a chip of 60.
    return QFontMetrics(ActionDelegate::pixelFont(12, QFont::Bold)).horizontalAdvance(text) + 20;
}

// A tonal "Details" button, grey and flat when it does nothing.
void paintDetails(QPainter* p, const QRect& box, bool enabled)
{
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(Qt::NoPen);
    p->setBrush(enabled ? QColor(0xE8, 0xF5, 0xE9) : QColor(0xEE, 0xEE, 0xEE));
    p->drawRoundedRect(QRectF(box), 8, 8);
    p->setFont(ActionDelegate::pixelFont(13, QFont::DemiBold));
    p->setPen(enabled ? green : grey);
    p->drawText(box, Qt::AlignCenter, kDetails + QStringLiteral(" \u203A"));
    p->restore();
}

struct Buttons {
    QRect print, createReturn, details;
};

// The action buttons at the end of r: icons, then the "Details" button.
Buttons buttonsIn(const QRect& r, bool withReturn, Qt::LayoutDirection dir)
{
    // Places are counted back from the right edge. In an area 300 wide and 48 high at 0,0,
    // "Details" covers x 192 to 287 with 12 pixels left free, create-return starts at 152 and
    // print at 116, both at y 8. Without create-return, print moves up to 152. The + 1 is there
    // because QRect::right() is the last pixel inside.
    Buttons b;
    const int y = r.top() + (r.height() - 32) / 2;
    const QRect details(r.right() - 12 - 96 + 1, r.top() + (r.height() - 30) / 2, 96, 30);
    int x = details.left() - 8 - 32;
    if (withReturn) {
        b.createReturn = ActionDelegate::place(QRect(x, y, 32, 32), r, dir);
        x -= 32 + 4;
    }
    b.print = ActionDelegate::place(QRect(x, y, 32, 32), r, dir);
    b.details = ActionDelegate::place(details, r, dir);
    return b;
}

QList<ActionSpot> spotsOf(const Buttons& b)
{
    // Print has to stay first: both spots() methods rename the first entry's tooltip for returns.
    QList<ActionSpot> out{{b.print, Print, QStringLiteral("Print Invoice")}};
    // A rectangle buttonsIn() never set is null, which is how a row without a create-return button
    // is told apart here and in paintButtons().
    if (!b.createReturn.isNull())
        out << ActionSpot{b.createReturn, CreateReturn, QStringLiteral("Create Return")};
    out << ActionSpot{b.details, Details, kDetails};
    return out;
}

void paintButtons(QPainter* p, const Buttons& b, bool returned)
{
    Icons::paint(*p, QRectF(b.print).adjusted(6, 6, -6, -6), Icons::Kind::Print, Theme::info);
    if (!b.createReturn.isNull())
        Icons::paint(*p, QRectF(b.createReturn).adjusted(6, 6, -6, -6), Icons::Kind::Receipt, orange);
    // A returned purchase gets the grey button, but spotsOf() still lists its Details spot; only
    // the look changes here.
    paintDetails(p, b.details, !returned);
}

} // namespace

namespace PurchaseListRows {

QStringList headings(Kind kind)
{
    if (kind == Kind::Purchases)
        return {QStringLiteral("Invoice #"), QStringLiteral("Supplier"), QStringLiteral("Date"), QStringLiteral("Amount"),
                QStringLiteral("Balance"), QStringLiteral("Status"), QStringLiteral("Actions")};
    return {QStringLiteral("Return #"), QStringLiteral("Supplier"), QStringLiteral("Date"), QStringLiteral("Amount"),
            QStringLiteral("Refunded"), QStringLiteral("Actions")};
}

int gridColumns(int windowWidth)
{
    return windowWidth > 1600 ? 4 : windowWidth > 1200 ? 3 : 2;
}

} // namespace PurchaseListRows

// ---- model -------------------------------------------------------------------

namespace {

// The headings as the window's columns; the cells are drawn from data().
QList<ListColumn> columnsOf(Kind kind)
{
    QList<ListColumn> out;
    for (const QString& h : headings(kind))
        out << ListColumn{h, {}};
    return out;
}

} // namespace

// The base is built before m_kind is set, so the columns come from the parameter. The currency is
// read once, and a later change of it does not reach this model.
PurchaseRowsModelBase::PurchaseRowsModelBase(Kind kind, ListQuery query, QObject* parent)
    : ListWindowModel(std::move(query), columnsOf(kind), parent)
    , m_kind(kind)
    , m_currency(shopCurrency())
{
}

QVariant PurchaseRowsModelBase::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return headings(m_kind).value(section);
    if (role == Qt::TextAlignmentRole)
        return int(ItemViews::headingAlignment(section == Amount || section == Second ? Qt::AlignRight : Qt::AlignLeft));
    return {};
}

QVariant PurchaseRowsModelBase::data(const QModelIndex& index, int role) const
{
    // Rows at or past the current count give an empty value, so header() is not asked for a row
    // that is gone.
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const bool purchases = m_kind == Kind::Purchases;
    // Answered by the base before any record is built, since these two roles need none of the
    // fields below.
    if (role == ListWindowModel::RowRole || role == ListWindowModel::KeyRole)
        return ListWindowModel::data(index, role);
    // The record is read anew on each call that gets this far, and PurchaseRowsModel::returned()
    // reads it once more when the record has that field. Work added here is repeated for each role
    // of each cell drawn.
    const PurchaseHeader h = header(index.row());
    const bool isReturned = returned(index.row());
    const QString number = h.SNO ? QString::number(*h.SNO) : QString();
    const QString supplier = h.SName && !h.SName->isEmpty() ? *h.SName : QStringLiteral("No supplier");
    // Only a return says "No date"; a purchase without one shows an empty cell.
    const QString date = h.Date && !h.Date->isEmpty() ? *h.Date : (purchases ? QString() : QStringLiteral("No date"));
    const auto money = [this](const std::optional<double>& v) { return Money::fromDouble(v.value_or(0.0)).withCurrency(m_currency); };
    // The fifth column differs by kind: what is still owed on a purchase, what was paid back on a
    // return. The reference points into h, which lives until the method ends.
    const std::optional<double>& second = purchases ? h.Balance : h.Paid;
    PurchaseStatus status = PurchaseStatus::Paid;
    if (purchases) {
        // purchaseStatus() takes a whole PurchaseModel, so one is made with just the balance and
        // the returned mark; the other fields keep their defaults. Returns skip this and keep
        // Paid, which StatusRole does not hand out for them.
        PurchaseModel p;
        p.Balance = h.Balance;
        p.isReturned = isReturned;
        status = purchaseStatus(p);
    }
    switch (role) {
    case Qt::DisplayRole:
        // Tested before the inner switch: for returns the actions column has the same number as
        // Status and would otherwise show "Paid".
        if (index.column() == actionsColumn())
            return {};
        switch (index.column()) {
        case Number:
            return QString((purchases ? QStringLiteral("PUR-") : QStringLiteral("PRET-")) + number);
        case Supplier:
            return supplier;
        case Date:
            return date;
        case Amount:
            return money(h.NetAmount);
        case Second:
            return money(second);
        case Status:
            return statusText(status);
        }
        return {};
    case Qt::ForegroundRole:
        if (index.column() == Second)
            return purchases && Money::fromDouble(h.Balance.value_or(0.0)) > Money() ? orange : green;
        if (index.column() == Status)
            return statusColor(status);
        return {};
    case Qt::TextAlignmentRole:
        return int((index.column() == Amount || index.column() == Second ? Qt::AlignRight : Qt::AlignLeft)
                   | Qt::AlignVCenter);
    case ReturnedRole:
        return isReturned;
    case StatusRole:
        // An invalid value tells the delegates that the row has no status; they test isValid()
        // before casting back to PurchaseStatus.
        return purchases ? QVariant(int(status)) : QVariant();
    case TitleRole:
        return QString((purchases ? QStringLiteral("PURCHASE #") : QStringLiteral("PRETURN #")) + number);
    case SupplierRole:
        return supplier;
    case DateRole:
        return date;
    case AmountRole:
        return money(h.NetAmount);
    }
    return {};
}

// ---- table rows ----------------------------------------------------------------

PurchaseRowDelegate::PurchaseRowDelegate(const PurchaseRowsModelBase* model, QObject* parent)
    : ActionDelegate(Details, parent)
    , m_model(model)
{
}

QList<ActionSpot> PurchaseRowDelegate::spots(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.column() != m_model->actionsColumn())
        return {};
    // Must be the same condition as in paint(), or the print spot would lie 36 pixels away from
    // its icon.
    const bool withReturn = m_model->kind() == Kind::Purchases && !index.data(ReturnedRole).toBool();
    QList<ActionSpot> out = spotsOf(buttonsIn(option.rect, withReturn, option.direction));
    if (m_model->kind() == Kind::Returns)
        out.first().tooltip = QStringLiteral("Print Return");
    return out;
}

void PurchaseRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    const bool returned = index.data(ReturnedRole).toBool();
    p->save();
    p->fillRect(r, Qt::white);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(0xEE, 0xEE, 0xEE));
    // Comes before the status test because the two columns share a number in the returns list.
    // Each early return needs its own restore() to match the save() above.
    if (index.column() == m_model->actionsColumn()) {
        const bool withReturn = m_model->kind() == Kind::Purchases && !returned;
        paintButtons(p, buttonsIn(r, withReturn, option.direction), returned);
        p->restore();
        return;
    }
    const QVariant status = index.data(StatusRole);
    if (index.column() == Status && status.isValid()) {
        const QString text = index.data().toString();
        const int w = chipWidth(text);
        // The chip is centred by height: in a row 48 high it starts 12 pixels down. It is as wide
        // as its text needs, whatever the column's width.
        const QRect chip = place(QRect(r.left() + 12, r.top() + (r.height() - 24) / 2, w, 24), r, option.direction);
        paintChip(p, chip, text, statusColor(PurchaseStatus(status.toInt())));
        p->restore();
        return;
    }
    const bool bold = index.column() == Number || index.column() == Amount;
    const QFont f = pixelFont(14, bold ? QFont::DemiBold : QFont::Normal);
    const QVariant fg = index.data(Qt::ForegroundRole);
    p->setFont(f);
    // A returned purchase is grey except in the balance column, which keeps the model's colour. In
    // other rows the model's colour wins, and dark text is used where it gives none.
    p->setPen(returned && index.column() != Second ? grey : fg.isValid() ? fg.value<QColor>() : Theme::darkText);
    const QRect box = r.adjusted(12, 0, -12, 0);
    // The model's alignment is written for left to right; visualAlignment() swaps left and right
    // for a right-to-left layout.
    const Qt::Alignment align =
        QStyle::visualAlignment(option.direction, Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    p->drawText(box, int(align | Qt::TextSingleLine), elide(f, index.data().toString(), box.width()));
    p->restore();
}

// ---- cards -------------------------------------------------------------------

PurchaseCardDelegate::PurchaseCardDelegate(const PurchaseRowsModelBase* model, QObject* parent)
    : ActionDelegate(Details, parent)
    , m_model(model)
{
}

QSize PurchaseCardDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    // In the card grid the view decides the size. The fallback for any other widget has the same
    // 1.5 ratio the page sets for its cards.
    if (const auto* grid = qobject_cast<const CardGridView*>(option.widget))
        return grid->cardSize();
    return {360, 240};
}

QList<ActionSpot> PurchaseCardDelegate::spots(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The same strip as in paint(); change both together. On a card of 360 by 240 it spans x 4 to
    // 355 and y 187 to 234. With the 12 pixels buttonsIn() keeps free, "Details" ends at x 343, in
    // line with the card's inner edge.
    const QRect bottom(option.rect.left() + 4, option.rect.bottom() - 52, option.rect.width() - 8, 48);
    const bool withReturn = m_model->kind() == Kind::Purchases && !index.data(ReturnedRole).toBool();
    QList<ActionSpot> out = spotsOf(buttonsIn(bottom, withReturn, option.direction));
    if (m_model->kind() == Kind::Returns)
        out.first().tooltip = QStringLiteral("Print Return");
    return out;
}

void PurchaseCardDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool returned = index.data(ReturnedRole).toBool();
    const Qt::LayoutDirection dir = option.direction;
    paintCardFace(p, option.rect, QPen(returned ? QColor(0xE0, 0xE0, 0xE0) : QColor(0xE8, 0xE8, 0xE8), 1));
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    const QRect inner = option.rect.adjusted(16, 14, -16, -12);
    // All boxes below are worked out as if the layout ran left to right; this maps them into the
    // card for the real direction. The text alignment inside a box is turned separately, by start
    // and end.
    const auto at = [&](const QRect& logical) { return place(logical, option.rect, dir); };
    const Qt::Alignment start = QStyle::visualAlignment(dir, Qt::AlignLeft);
    const Qt::Alignment end = QStyle::visualAlignment(dir, Qt::AlignRight);
    const QColor strong = returned ? grey : QColor(0x21, 0x21, 0x21);

    // The badge at the top end: "RETURNED", the status, or "RETURN".
    QString badge = QStringLiteral("RETURN");
    QColor badgeColor = Theme::info;
    const QVariant status = index.data(StatusRole);
    // Returned is tested first, so it hides whatever status the row also carries. A row with
    // neither keeps "RETURN", as the returns list gives no status.
    if (returned) {
        badge = QStringLiteral("RETURNED");
        badgeColor = grey;
    } else if (status.isValid()) {
        badge = statusText(PurchaseStatus(status.toInt()));
        badgeColor = statusColor(PurchaseStatus(status.toInt()));
    }
    // The badge takes at most half the inner width, so the title keeps some room. On a card 360
    // wide the inner width is 328 and the limit 164; a badge of 60 leaves the title 260 after a
    // gap of 8.
    const int bw = qMin(chipWidth(badge), inner.width() / 2);
    const QRect badgeBox(inner.right() - bw + 1, inner.top(), bw, 24);
    paintChip(p, at(badgeBox), badge, badgeColor);

    const QFont title = pixelFont(16, QFont::Bold);
    const QRect titleBox(inner.left(), inner.top(), badgeBox.left() - 8 - inner.left(), 24);
    p->setFont(title);
    p->setPen(strong);
    p->drawText(at(titleBox), int(start | Qt::AlignVCenter), elide(title, index.data(TitleRole).toString(), titleBox.width()));
    const QFont small = pixelFont(13);
    p->setFont(small);
    p->setPen(returned ? grey : Theme::muted);
    const QRect supplierBox(inner.left(), inner.top() + 28, inner.width(), 20);
    p->drawText(at(supplierBox), int(start | Qt::AlignVCenter),
                elide(small, index.data(SupplierRole).toString(), supplierBox.width()));

    // Date at the start, amount at the end.
    const int y = inner.top() + 62;
    // The right part takes the width less this half, so an odd width loses no pixel: 329 splits
    // into 164 and 165.
    const int half = inner.width() / 2;
    p->setPen(Theme::hint);
    p->drawText(at(QRect(inner.left(), y, half, 18)), int(start | Qt::AlignVCenter), QStringLiteral("Date"));
    p->drawText(at(QRect(inner.left() + half, y, inner.width() - half, 18)), int(end | Qt::AlignVCenter),
                QStringLiteral("Amount"));
    const QFont value = pixelFont(15, QFont::DemiBold);
    p->setFont(value);
    p->setPen(strong);
    p->drawText(at(QRect(inner.left(), y + 20, half, 22)), int(start | Qt::AlignVCenter),
                elide(value, index.data(DateRole).toString(), half));
    p->drawText(at(QRect(inner.left() + half, y + 20, inner.width() - half, 22)), int(end | Qt::AlignVCenter),
                elide(value, index.data(AmountRole).toString(), inner.width() - half));

    // Measured from the bottom like the button strip, 4 pixels above it, while the texts are
    // measured from the top. A taller card therefore widens the gap between the two groups.
    const int divider = option.rect.bottom() - 56;
    p->fillRect(QRect(inner.left(), divider, inner.width(), 1), QColor(0xEE, 0xEE, 0xEE));
    const QRect bottom(option.rect.left() + 4, option.rect.bottom() - 52, option.rect.width() - 8, 48);
    const bool withReturn = m_model->kind() == Kind::Purchases && !returned;
    paintButtons(p, buttonsIn(bottom, withReturn, dir), returned);
    p->restore();
}
