/*
 * Builds the styled widgets that screens and dialogs are put together from, and reads the numbers
 * typed into them. The widgets come back without a parent, so the caller must put them in a layout
 * or under a parent that will own them. The state of a labelled field lives in dynamic properties
 * of its box (focused, invalid, readOnly), which the box's style sheet selects on; a change of one
 * has to be followed by repolish to be seen. The field is wired once, when it is built, and the
 * struct handed out is only a set of pointers into that widget tree.
 */
#include "widgets/UiKit.h"

#include "core/NumberInput.h"
#include "i18n/I18n.h"
#include "widgets/FieldFocus.h"
#include "widgets/FieldMessage.h"
#include "widgets/SoftShadow.h"
#include "widgets/Theme.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace UiKit {

std::optional<double> readDecimal(const QString& text)
{
    return NumberInput::value(text);
}

// The base is fixed at 10, so a leading zero does not mean octal. Spaces around the number are
// dropped and a minus sign is accepted; a blank text, "12.5" or a number beyond 64 bits gives an
// empty result, which stays distinct from a real 0.
std::optional<qint64> readWhole(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QPushButton* accentButton(const QString& text, std::optional<Icons::Kind> icon)
{
    auto* b = new QPushButton(text);
    if (icon)
        b->setIcon(Icons::icon(*icon, Qt::white, 18));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(38);
    b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid transparent; "
                                    "border-radius: 8px; padding: 8px 18px; font-weight: 600; }"
                                    // The same border width in every state: the label keeps its room.
                                    "QPushButton:focus { border-color: %2; }"
                                    "QPushButton:disabled { background: #B0BEC5; }")
                         .arg(Theme::accent.name(), Theme::accent.darker(160).name()));
    return b;
}

// The accent colour fills %1 twice, for the text and the border, so the two cannot drift apart; %2
// is the tint under the mouse.
QPushButton* outlinedButton(const QString& text, Icons::Kind icon)
{
    auto* b = new QPushButton(text);
    b->setIcon(Icons::icon(icon, Theme::accent, 18));
    b->setCursor(Qt::PointingHandCursor);
    b->setMinimumHeight(38);
    b->setStyleSheet(QStringLiteral("QPushButton { background: white; color: %1; border: 1px solid %1; "
                                    "border-radius: 8px; padding: 7px 14px; } QPushButton:hover { background: %2; }")
                         .arg(Theme::accent.name(), Theme::rgba(Theme::accent, 20)));
    return b;
}

// The one colour drives text, icon, hover tint and focus border. The border is there from the
// start but transparent, so the focus recolours it without moving the text.
QPushButton* textButton(const QString& text, const QColor& color, std::optional<Icons::Kind> icon)
{
    auto* b = new QPushButton(text);
    if (icon)
        b->setIcon(Icons::icon(*icon, color, 18));
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: 1px solid transparent; "
                                    "border-radius: 6px; padding: 6px 12px; font-weight: 600; }"
                                    "QPushButton:hover { background: %2; } QPushButton:focus { border-color: %1; }")
                         .arg(color.name(), Theme::rgba(color, 20)));
    return b;
}

QToolButton* iconButton(Icons::Kind icon, const QColor& color, const QString& tooltip, int size)
{
    auto* b = new QToolButton;
    b->setIcon(Icons::icon(icon, color, size));
    // The icon is made and shown at the same size; left at the style's default icon size, a larger
    // one would be scaled down.
    b->setIconSize(QSize(size, size));
    b->setToolTip(tooltip);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QLineEdit* searchField(const QString& hint, int width)
{
    auto* field = new QLineEdit;
    field->setPlaceholderText(hint);
    field->setFixedWidth(width);
    field->setMinimumHeight(38);
    field->setClearButtonEnabled(true);
    // The field owns the action made here, so nothing has to be kept or deleted.
    field->addAction(Icons::icon(Icons::Kind::Search, Theme::muted, 18), QLineEdit::LeadingPosition);
    field->setStyleSheet(QStringLiteral("QLineEdit { background: #F1F3F4; border: none; border-radius: 10px; "
                                        "padding: 4px 8px; }"));
    return field;
}

namespace {
// Qt matches property selectors such as [invalid="true"] when a widget is polished, not when the
// property changes. Dropping the style and applying it again makes the rules match anew; without
// this the box keeps its old look.
void repolish(QWidget* w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

// Outlines the box of the field that has the focus.
class FocusOutline : public QObject {
public:
    // The filter watches the line edit but restyles the box around it, because the edit itself has
    // no border to colour. The edit is meant as its parent, so the filter goes when the field
    // goes.
    FocusOutline(QFrame* box, QObject* parent)
        : QObject(parent)
        , m_box(box)
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            m_box->setProperty("focused", event->type() == QEvent::FocusIn);
            repolish(m_box);
        }
        // The event is only observed. Returning true would keep it from the line edit, which needs
        // it to show and hide its caret.
        return false;
    }

private:
    QFrame* m_box;
};
} // namespace

// Text, visibility and red outline are set together, so an empty message clears all three. It can
// be const because it changes the widgets pointed to, not the pointers.
void LabeledField::setError(const QString& message) const
{
    error->setText(message);
    error->setVisible(!message.isEmpty());
    box->setProperty("invalid", !message.isEmpty());
    repolish(box);
}

QString LabeledField::errorText() const
{
    // isHidden tells whether the line itself was hidden. isVisible would also be false while the
    // dialog is not yet on screen, and a message set by then would read as none.
    return error->isHidden() ? QString() : error->text();
}

// The holder stacks the box over the message line; inside the box the icon stands beside a column
// of caption and edit. Copies of the returned struct all refer to the same widgets.
LabeledField labeledField(const QString& label, Icons::Kind icon, const QString& hint)
{
    LabeledField f;
    f.holder = new QWidget;
    auto* hv = new QVBoxLayout(f.holder);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->setSpacing(3);
    f.box = new QFrame;
    // The rules select on this name so that they reach the box alone: QLabel is a QFrame too, and
    // a rule by type would also frame the labels inside.
    f.box->setObjectName(QStringLiteral("fieldBox"));
    // The state rules have equal weight, so the later one wins where they clash: a field both
    // focused and invalid shows the thin danger border. The read-only rule sets just the
    // background and combines with either border.
    f.box->setStyleSheet(QStringLiteral(
        "#fieldBox { background: #FAFAFA; border: 1px solid #D6D6D6; border-radius: 10px; }"
        "#fieldBox[focused=\"true\"] { border: 2px solid %1; }"
        "#fieldBox[invalid=\"true\"] { border: 1px solid %2; }"
        "#fieldBox[readOnly=\"true\"] { background: #EEEEEE; }")
                              .arg(Theme::accent.name(), Theme::danger.name()));
    f.box->setMinimumHeight(52);
    auto* bh = new QHBoxLayout(f.box);
    bh->setContentsMargins(12, 4, 12, 4);
    bh->setSpacing(10);
    auto* iconLabel = new QLabel;
    iconLabel->setPixmap(Icons::pixmap(icon, Theme::accent, 20));
    iconLabel->setStyleSheet(QStringLiteral("background: transparent; border: none;"));
    bh->addWidget(iconLabel);
    auto* column = new QVBoxLayout;
    column->setSpacing(0);
    // Label and text start where the page reads from, whatever their script.
    const Qt::Alignment start = readingStart();
    auto* caption = new QLabel(label);
    caption->setAlignment(start | Qt::AlignVCenter);
    caption->setStyleSheet(QStringLiteral("color: %1; font-size: 11px; background: transparent; border: none;").arg(Theme::muted.name()));
    column->addWidget(caption);
    f.edit = new QLineEdit;
    // The caption is a separate label, so a screen reader gets the field's name from here.
    f.edit->setAccessibleName(label);
    f.edit->setPlaceholderText(hint);
    f.edit->setFrame(false);
    f.edit->setAlignment(start | Qt::AlignVCenter);
    f.edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0px; margin: 0px; "
                                         "font-size: 14px; }"));
    f.edit->installEventFilter(new FocusOutline(f.box, f.edit));
    // A click anywhere on the box (its label, icon or frame) puts the caret in
    // this field, not in the one that had it.
    FieldFocus::clickFocuses(f.box, f.edit);
    column->addWidget(f.edit);
    bh->addLayout(column, 1);
    hv->addWidget(f.box);
    f.error = new QLabel;
    f.error->setObjectName(QStringLiteral("fieldError"));
    f.error->setWordWrap(true); // a long message takes lines, never the field's width
    f.error->setAlignment(start | Qt::AlignVCenter);
    f.error->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; padding: 0 12px;").arg(Theme::danger.name()));
    f.error->hide();
    hv->addWidget(f.error);
    // The callback outlives this function, so it captures the pointer to the box and not the local
    // struct. It removes the red outline, which would otherwise stay after the message is cleared.
    QFrame* box = f.box;
    FieldMessage::clearOnEdit(f.edit, f.error, [box] {
        box->setProperty("invalid", false);
        repolish(box);
    });
    return f;
}

// NoFocus also takes the field out of the Tab order, so the keyboard passes on to the next one
// that can be edited. The grey background comes from the readOnly rule of the box.
void setReadOnly(const LabeledField& field)
{
    field.edit->setReadOnly(true);
    field.edit->setFocusPolicy(Qt::NoFocus);
    field.box->setProperty("readOnly", true);
    repolish(field.box);
}

// In a right-to-left layout AlignLeft turns into AlignRight with AlignAbsolute. That flag keeps a
// label from mirroring the alignment a second time. The direction is read at the call, so widgets
// built earlier keep the side they got.
Qt::Alignment readingStart()
{
    return QStyle::visualAlignment(QGuiApplication::layoutDirection(), Qt::AlignLeft);
}

// Whatever row pointed to is overwritten; the new layout belongs to the header, and the caller
// only adds to it.
QWidget* headerBand(QHBoxLayout*& row)
{
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("screenHeader"));
    // A plain QWidget needs this to paint the border of its style sheet.
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("#screenHeader { background: white; border-bottom: 1px solid #EEEEEE; }"));
    SoftShadow::add(header, {8, {0, 2}, 20, 0});
    row = new QHBoxLayout(header);
    row->setContentsMargins(24, 14, 24, 14);
    row->setSpacing(12);
    return header;
}

// Starts hidden so that it takes no room; the caller sets the text and shows it.
QLabel* failureLine()
{
    auto* line = new QLabel;
    line->setObjectName(QStringLiteral("saveError"));
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: %1; background: #FFEBEE; border-radius: 6px; padding: 8px;").arg(Theme::danger.name()));
    line->hide();
    return line;
}

QWidget* dialogTitleRow(const QString& title, QWidget* dialog)
{
    auto* row = new QWidget;
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(title);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    // An English title or a Latin name still starts where the page reads from.
    label->setAlignment(readingStart() | Qt::AlignVCenter);
    // The stretch gives the title all the spare width, which pushes the close button to the far
    // end.
    h->addWidget(label, 1);
    QToolButton* close = iconButton(Icons::Kind::Close, Theme::muted, tk("close"));
    close->setObjectName(QStringLiteral("closeButton"));
    // Keeps the button out of the Tab order, so a dialog does not open with the focus on it.
    close->setFocusPolicy(Qt::NoFocus);
    // Goes through the dialog's close event, like the window's own close button, so a dialog that
    // handles closing itself still gets its say.
    QObject::connect(close, &QToolButton::clicked, dialog, &QWidget::close);
    h->addWidget(close);
    return row;
}

} // namespace UiKit
