/*
 * Lists customers or suppliers as a table or as a grid of cards, both drawn by delegates over one
 * shared model. build() creates the model and hands it to ListPage together with the two
 * delegates; it has to run before an action can be handled. A click comes back as the row's key
 * and an action, which trigger() turns into the current party and passes to act(). Button places
 * are computed by one method per delegate, used for painting as well as for hit testing.
 */
#include "parties/ui/PartyListScreen.h"

#include "core/TextRuns.h"
#include "parties/ui/PartyListModel.h"
#include "widgets/CardButtons.h"
#include "widgets/Dialogs.h"
#include "widgets/ItemViews.h"
#include "widgets/Responsive.h"
#include "widgets/Theme.h"
#include "widgets/UiKit.h"

#include <QPainter>
#include <QHelpEvent>
#include <QPushButton>
#include <QToolTip>

using PartyDisplay::Kind;

namespace {

// The icons, the actions, the colours in paint() and the tips are matched by position: index 1 is
// Edit in each. Reordering one alone would make a button do something other than it shows.
const Icons::Kind kRowIcons[] = {Icons::Kind::Payments, Icons::Kind::Edit, Icons::Kind::Delete};
const PartyListScreen::Action kRowActions[] = {PartyListScreen::Payments, PartyListScreen::Edit, PartyListScreen::Delete};

// Draws the table's cells in full, without the style's own background or selection. Ledger has no
// button in this table; it is passed to ActionDelegate instead.
class PartyRowDelegate : public ActionDelegate {
public:
    PartyRowDelegate(QStringList tips, QObject* parent)
        : ActionDelegate(PartyListScreen::Ledger, parent)
        , m_tips(std::move(tips))
    {
    }

    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != PartyListModel::Actions)
            return {};
        const QList<QRect> boxes = endIcons(option.rect, 3, 32, 8, option.direction);
        QList<ActionSpot> out;
        // value() gives an empty tip if the page supplied fewer than three, where at() would fail.
        for (int i = 0; i < 3; ++i)
            out << ActionSpot{boxes.at(i), kRowActions[i], m_tips.value(i)};
        return out;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, Qt::white);
        // QRect::bottom() is the last pixel row inside the cell, so the line stays within it: a
        // cell at the top with height 60 gets its line at y = 59.
        p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(0xEE, 0xEE, 0xEE));
        if (index.column() == PartyListModel::Actions) {
            const QColor colors[] = {PartyDisplay::payGreen, PartyDisplay::orange, PartyDisplay::red};
            const QList<ActionSpot> buttons = spots(option, index);
            // Uses the boxes from spots(), so the drawn and the clickable places agree. The icon
            // is inset by 6 on each side, leaving the target 12 pixels larger than the picture.
            for (int i = 0; i < buttons.size(); ++i)
                Icons::paint(*p, QRectF(buttons.at(i).rect).adjusted(6, 6, -6, -6), kRowIcons[i], colors[i]);
            p->restore();
            return;
        }
        const bool name = index.column() == PartyListModel::Name;
        const QFont f = pixelFont(14, name || index.column() == PartyListModel::Balance ? QFont::Medium : QFont::Normal);
        // The model gives a colour for the balance alone; other cells fall back to dark grey.
        const QVariant fg = index.data(Qt::ForegroundRole);
        p->setFont(f);
        p->setPen(fg.isValid() ? fg.value<QColor>() : QColor(0x42, 0x42, 0x42));
        const QRect box = r.adjusted(12, 0, -12, 0);
        // The model speaks of left and right as in a left-to-right layout; this swaps them when
        // the view runs right to left.
        const Qt::Alignment align =
            QStyle::visualAlignment(option.direction, Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
        p->drawText(box, int(align | Qt::TextSingleLine), elide(f, index.data().toString(), box.width()));
        p->restore();
    }

private:
    QStringList m_tips;
};

// Draws a party as a card. Boxes are laid out as for left to right and passed through at() just
// before drawing, so a new element needs the same step to be mirrored with the rest.
class PartyCardDelegate : public ActionDelegate {
public:
    PartyCardDelegate(const PartyListModel* model, QObject* parent)
        : ActionDelegate(PartyListScreen::Ledger, parent)
        , m_model(model)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // Inside the card grid the view decides the size; the fixed size serves other views.
        if (const auto* grid = qobject_cast<const CardGridView*>(option.widget))
            return grid->cardSize();
        return {360, 200};
    }

    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return m_buttons.spots(option.rect, option.direction);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // party() returns a fresh value; binding it to a const reference keeps it alive until the
        // end of paint().
        const PartyDisplay::Row& party = m_model->party(index.row());
        const Kind kind = m_model->kind();
        const Qt::LayoutDirection dir = option.direction;
        paintCardFace(p, option.rect, QPen(QColor(0xE8, 0xE8, 0xE8), 1));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const QRect inner = option.rect.adjusted(16, 16, -16, -12);
        const auto at = [&](const QRect& logical) { return place(logical, option.rect, dir); };

        // The balance chip at the end of the name line.
        const bool green = PartyDisplay::isGreen(kind, party.balance);
        const QFont chipFont = pixelFont(12, QFont::Bold);
        const QString chip = PartyDisplay::chipText(kind, party.balance);
        // The chip is its text plus 16, but at most half the inner width. On a card 360 wide the
        // inner width is 328: a text of 60 gives 76, while one of 200 is cut from 216 to 164 and
        // elided.
        const int cw = qMin(QFontMetrics(chipFont).horizontalAdvance(chip) + 16, inner.width() / 2);
        // The + 1 is there because QRect::right() is the last pixel inside. With inner from 16 to
        // 343 and a chip of 76, it starts at 268 and ends at 343; the name then gets 268 - 8 - 16
        // = 244.
        const QRect chipBox(inner.right() - cw + 1, inner.top() + 2, cw, 24);
        p->setPen(QPen(green ? PartyDisplay::chipGreenBorder : PartyDisplay::chipRedBorder, 1));
        p->setBrush(green ? PartyDisplay::chipGreenBack : PartyDisplay::chipRedBack);
        p->drawRoundedRect(at(chipBox), 8, 8);
        p->setFont(chipFont);
        p->setPen(green ? PartyDisplay::green : PartyDisplay::red);
        p->drawText(at(chipBox), Qt::AlignCenter, elide(chipFont, chip, cw - 8));

        const QFont nameFont = pixelFont(17, QFont::Bold);
        const QRect nameBox(inner.left(), inner.top(), chipBox.left() - 8 - inner.left(), 28);
        p->setFont(nameFont);
        p->setPen(QColor(0x21, 0x21, 0x21));
        p->drawText(at(nameBox), int(QStyle::visualAlignment(dir, Qt::AlignLeft) | Qt::AlignVCenter),
                    elide(nameFont, PartyDisplay::shownName(kind, party.name), nameBox.width()));

        const QFont lineFont = pixelFont(13);
        const QString phone = party.phone && !party.phone->isEmpty() ? *party.phone : QStringLiteral("No Phone");
        drawIconText(p, at(QRect(inner.left(), inner.top() + 38, inner.width(), 22)), Icons::Kind::Info, 16, phone,
                     Theme::muted, lineFont, dir);
        // A missing address leaves its place blank, whereas a missing phone is spelled out above.
        if (party.address && !party.address->isEmpty()) {
            const QRect box(inner.left() + 22, inner.top() + 64, inner.width() - 22, 36);
            Icons::paint(*p, QRectF(at(QRect(inner.left(), inner.top() + 66, 16, 16))), Icons::Kind::Store, Theme::muted);
            p->setFont(lineFont);
            p->setPen(Theme::muted);
            const QFontMetrics fm(lineFont);
            QString text = *party.address;
            // Qt elides by a single width, so two wrapped lines are approximated by twice the box
            // width, less four average characters for the space that word wrapping leaves at line
            // ends.
            if (fm.boundingRect(box, Qt::TextWordWrap, text).height() > box.height())
                text = fm.elidedText(text, Qt::ElideRight, box.width() * 2 - fm.averageCharWidth() * 4);
            p->drawText(at(box), int(QStyle::visualAlignment(dir, Qt::AlignLeft) | Qt::TextWordWrap), text);
        }

        // Colours follow the order in which m_buttons was given its labels: Payments, Ledger,
        // Edit, Delete. Only Edit differs between customers and suppliers.
        m_buttons.paint(p, option.rect,
                        {PartyDisplay::payGreen, PartyDisplay::teal,
                         kind == Kind::Customer ? PartyDisplay::orange : PartyDisplay::blue, PartyDisplay::red},
                        dir);
        p->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // Off the buttons, the supplier chip says who owes whom.
        bool onButton = false;
        for (const ActionSpot& s : spots(option, index))
            onButton = onButton || s.rect.contains(event->pos());
        // An empty tip means there is nothing to explain; then, as over a button or for another
        // kind of help event, the base class takes over.
        const QString tip = PartyDisplay::chipTooltip(m_model->kind(), m_model->party(index.row()).balance);
        if (event->type() != QEvent::ToolTip || onButton || tip.isEmpty())
            return ActionDelegate::helpEvent(event, view, option, index);
        QToolTip::showText(event->globalPos(), tip, view);
        return true;
    }

private:
    const PartyListModel* m_model;
    const CardButtons m_buttons{{QStringLiteral("Payments"), QStringLiteral("Ledger"), QStringLiteral("Edit"),
                                 QStringLiteral("Delete")},
                                {Icons::Kind::Payments, Icons::Kind::Wallet, Icons::Kind::Edit, Icons::Kind::Delete}};
};

} // namespace

// Only keeps the settings. The model and the widgets are made in build(), and refresh() checks for
// the model for that reason.
PartyListScreen::PartyListScreen(Kind kind, Texts texts, QWidget* parent)
    : ListPage(parent)
    , m_kind(kind)
    , m_texts(std::move(texts))
{
}

// The model comes first because the card delegate keeps a pointer to it. The sync indicator may be
// null and is then left out.
void PartyListScreen::build(QWidget* syncIndicator)
{
    // The search field starts empty; so does the filter it drives.
    m_model = new PartyListModel(m_kind, m_texts.headings, listQuery(),
                                 [this](const sql::Row& row) { return partyOf(row); }, this);
    Shape shape;
    // One figure for each column in the order of PartyListModel::Column; a new column needs one
    // here as well.
    shape.shares = {3, 1, 1, 1, 2};
    shape.rowHeight = 60;
    shape.rowDelegate = new PartyRowDelegate(m_texts.actionTips, this);
    Grid cards;
    cards.delegate = new PartyCardDelegate(m_model, this);
    // Passed as functions and not as numbers, so the grid can ask again when the page's size has
    // changed.
    cards.columns = [this] { return ResponsiveGridUtils::calculateCrossAxisCount(this); };
    cards.aspectRatio = [this] { return ResponsiveGridUtils::calculateChildAspectRatio(this); };
    shape.grid = cards;
    shape.emptyForNoMatch = true;
    ListPage::build(m_model, {m_texts.title, m_texts.searchHint, Icons::Kind::People, m_texts.emptyLine, m_texts.emptyHint},
                    std::move(shape));
    if (syncIndicator)
        insertBeforeSearch(syncIndicator);
    QPushButton* add = UiKit::accentButton(m_texts.add, Icons::Kind::Add);
    add->setObjectName(QStringLiteral("addButton"));
    connect(add, &QPushButton::clicked, this, [this] { addParty(); });
    headerRow()->addWidget(add);
    // The key is turned into a row only now, so a refresh since the click cannot redirect the
    // action to a neighbouring party.
    connect(this, &ListPage::actionTriggered, this,
            [this](const QVariant& key, int action) { trigger(m_model->rowOfKey(key), Action(action)); });
}

void PartyListScreen::refresh()
{
    if (m_model)
        m_model->refresh();
}

// Rows out of range are ignored, which covers a party no longer in the list. act() gets the party
// as the model has it at this moment.
void PartyListScreen::trigger(int row, Action action)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    act(action, m_model->party(row));
}

// Only asks and returns the answer; deleting is left to the caller.
bool PartyListScreen::confirmDelete(const QString& title, const PartyDisplay::Row& party)
{
    return Dialogs::confirm(this, title,
                            QStringLiteral("Are you sure you want to delete ") + isolated(party.name)
                                + QStringLiteral("? This action cannot be undone."),
                            QStringLiteral("Cancel"), QStringLiteral("Delete"));
}
