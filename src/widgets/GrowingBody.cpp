/*
 * Puts a scroll area into a dialog and makes the dialog taller when the content inside needs more
 * height. The add function builds the area and leaves a Fitter behind, an event filter owned by
 * the dialog; layout and show events reach it, and fit then compares the height the content wants
 * with the height in view.
 */
#include "widgets/GrowingBody.h"

#include "widgets/WorkArea.h"

#include <QDialog>
#include <QEvent>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

class Fitter : public QObject {
public:
    Fitter(QDialog* dialog, QScrollArea* scroll, QWidget* content)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_scroll(scroll)
    {
        content->installEventFilter(this);
        dialog->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Once the new layout has settled.
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            QTimer::singleShot(0, this, [this] { fit(); });
        return false;
    }

private:
    // Grows the dialog but does not shrink it, as a negative shortfall counts as 0. With a work
    // area of 1040 and frame margins of 31 and 8, tallest is 1001: a dialog 600 high whose content
    // lacks 200 becomes 800, one lacking 600 stops at 1001 and the rest scrolls.
    void fit()
    {
        if (!m_dialog->isVisible() || !m_scroll->widget())
            return;
        const QScreen* screen = m_dialog->screen();
        if (!screen)
            return;
        const QRect area = screen->availableGeometry();
        const QMargins frame = m_dialog->windowHandle() ? m_dialog->windowHandle()->frameMargins() : QMargins();
        const int tallest = area.height() - frame.top() - frame.bottom();
        const int missing = m_scroll->widget()->sizeHint().height() - m_scroll->viewport()->height();
        const int height = std::min(tallest, m_dialog->height() + std::max(0, missing));
        if (height > m_dialog->height())
            m_dialog->resize(m_dialog->width(), height);
        WorkArea::keepWithin(m_dialog, m_dialog->frameGeometry().topLeft());
    }

    QDialog* m_dialog;
    QScrollArea* m_scroll;
};

} // namespace

namespace GrowingBody {

QWidget* add(QDialog* dialog, QVBoxLayout* outer)
{
    auto* scroll = new QScrollArea(dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    // The stretch hands the height gained in fit to the scroll area.
    outer->addWidget(scroll, 1);
    new Fitter(dialog, scroll, content);
    return content;
}

} // namespace GrowingBody
