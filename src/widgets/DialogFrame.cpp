/*
 * Builds a scrolling body over a fixed button area and, for a dialog, picks its size at the first
 * showing. make() creates the widgets and attaches a Sizer, which waits for the show event and
 * then measures the body. By that time the caller must have filled the returned parts, since later
 * growth no longer changes the size.
 */
#include "widgets/DialogFrame.h"

#include "widgets/WorkArea.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace DialogFrame {
namespace {

// Sizes the dialog once, as it first shows (before QDialog places it over its
// parent, which then places it for that size).
class Sizer : public QObject {
public:
    // The dialog is the parent, so the Sizer lives as long as the widgets it points to and needs
    // no other owner.
    Sizer(QDialog* dialog, QScrollArea* scroll, QWidget* below, int spare)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_scroll(scroll)
        , m_below(below)
        , m_spare(spare)
    {
        dialog->installEventFilter(this);
    }

protected:
    // Returns false so that the dialog still handles its own show event. The flag is set before
    // fitting, and a dialog hidden and shown again keeps its size.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show && !m_sized) {
            m_sized = true;
            fit();
        }
        return false;
    }

private:
    // What the body needs at `width`.
    QSize bodyNeeds(int width) const
    {
        // Activating the layout brings the size hint up to date with rows just added. Wrapped text
        // may need more height at this width than the hint says, so the larger counts; the -1 of a
        // body without such text never wins.
        QWidget* body = m_scroll->widget();
        if (body->layout())
            body->layout()->activate();
        const QSize hint = body->sizeHint();
        const int forWidth = body->hasHeightForWidth() ? body->heightForWidth(width) : -1;
        return {hint.width(), std::max(hint.height(), forWidth)};
    }

    void fit()
    {
        QLayout* outer = m_dialog->layout();
        const QMargins m = outer->contentsMargins();
        const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
        const int inner = m_dialog->width() - m.left() - m.right();
        const QSize needs = bodyNeeds(inner);
        int width = std::max(m_dialog->width(), needs.width() + m.left() + m.right());
        // With margins of 9, a body of 300, a spare of 40, a spacing of 6 and buttons of 30, the
        // height is 9 + 300 + 40 + 6 + 30 + 9 = 394.
        int height = m.top() + needs.height() + m_spare + outer->spacing() + m_below->sizeHint().height() + m.bottom();
        if (const QScreen* screen = m_dialog->screen()) {
            const QRect area = screen->availableGeometry();
            const QMargins frame = m_dialog->windowHandle() ? m_dialog->windowHandle()->frameMargins() : QMargins();
            // The title bar and borders take room too: an area 1040 high with a frame of 31 above
            // and 1 below leaves 1008.
            const int tallest = area.height() - frame.top() - frame.bottom();
            // Too low for the screen: the body scrolls, beside a bar that takes room.
            if (height > tallest)
                width += scrollBar;
            height = std::min(height, tallest);
            width = std::min(width, area.width() - frame.left() - frame.right());
        }
        // The dialog's own limits come last and so win over the screen's. std::clamp needs each
        // minimum to be no greater than its maximum.
        width = std::clamp(width, m_dialog->minimumWidth(), m_dialog->maximumWidth());
        height = std::clamp(height, m_dialog->minimumHeight(), m_dialog->maximumHeight());
        m_dialog->resize(width, height);
        WorkArea::keepWithin(m_dialog, m_dialog->frameGeometry().topLeft());
    }

    QDialog* m_dialog;
    QScrollArea* m_scroll;
    QWidget* m_below;
    int m_spare;
    bool m_sized = false;
};

} // namespace

Parts make(QWidget* dialog, int spare)
{
    // The widget must not have a layout yet, as Qt lets it hold only one.
    auto* outer = new QVBoxLayout(dialog);
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("dialogBody"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* body = new QWidget(scroll);
    scroll->setWidget(body);
    // The frame's own background shows through.
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget(), which turns the body's background fill on.
    body->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);

    auto* below = new QWidget(dialog);
    below->setObjectName(QStringLiteral("dialogButtons"));
    auto* bv = new QVBoxLayout(below);
    bv->setContentsMargins(0, 0, 0, 0);
    auto* foot = new QVBoxLayout;
    bv->addLayout(foot);
    auto* buttons = new QHBoxLayout;
    bv->addLayout(buttons);
    outer->addWidget(below);

    // A panel that isn't a QDialog gets no Sizer, so spare has no effect on it.
    if (auto* window = qobject_cast<QDialog*>(dialog))
        new Sizer(window, scroll, below, spare);
    return {body, foot, buttons};
}

void keepRoom(QWidget* row, int lines)
{
    QSizePolicy policy = row->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    row->setSizePolicy(policy);
    // For a label, two lines at a line spacing of 16 reserve 32 px; a count below one is taken as
    // one, and a larger minimum already set stays. The font is read now, so set it before calling.
    if (auto* label = qobject_cast<QLabel*>(row))
        label->setMinimumHeight(std::max(label->minimumHeight(), label->fontMetrics().lineSpacing() * std::max(1, lines)));
}

} // namespace DialogFrame
