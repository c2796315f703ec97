#include "widgets/FieldFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace FieldFocus {
namespace {

// The focus only comes back to where it was: from another window, a menu or a
// list that popped up over the field.
bool comesBack(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

// Selects the field's number whenever the field is reached, and the number a
// screen puts in while the field is reached and untouched (a till focuses a
// field and fills it in either order). Once the user types, clicks or moves
// the caret in the field, nothing is selected for them until it is reached
// again.
class SelectsNumber : public QObject {
public:
    explicit SelectsNumber(QLineEdit* field)
        : QObject(field)
        , m_field(field)
    {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this] {
            if (m_reached && !m_touched && !m_clicked && m_field->hasFocus())
                m_field->selectAll();
        });
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            focusIn(static_cast<QFocusEvent*>(event)->reason());
            break;
        case QEvent::FocusOut:
            // Away to another window or a popup, the field keeps what was done in it.
            m_away = comesBack(static_cast<QFocusEvent*>(event)->reason());
            m_clicked = false;
            if (!m_away)
                m_reached = false;
            break;
        case QEvent::MouseButtonPress:
            if (m_clicked)
                m_pressed = true;
            else
                m_touched = true; // a click that places the caret on purpose
            break;
        case QEvent::MouseButtonRelease:
            if (m_clicked)
                finishClick();
            break;
        case QEvent::KeyPress:
            if (!isModifier(static_cast<QKeyEvent*>(event)->key()))
                m_touched = true;
            break;
        case QEvent::InputMethod:
        case QEvent::Drop:
            m_touched = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void focusIn(Qt::FocusReason reason)
    {
        const bool back = m_away && comesBack(reason);
        m_away = false;
        if (back)
            return;
        m_reached = true;
        m_touched = false;
        if (reason != Qt::MouseFocusReason) {
            m_field->selectAll();
            return;
        }
        // QLineEdit puts the caret where it was clicked: the number is selected
        // once the click that gave the focus is over (a drag keeps what it covers).
        m_clicked = true;
        m_pressed = false;
        // A click on the field's caption gives it the focus without a press of its own.
        QTimer::singleShot(0, this, [this] {
            if (m_clicked && !m_pressed)
                finishClick();
        });
    }

    void finishClick()
    {
        m_clicked = false;
        if (m_field->hasSelectedText())
            m_touched = true; // dragged over a part on purpose
        else
            m_field->selectAll();
    }

    QLineEdit* m_field;
    bool m_reached = false; // the field has the focus it was given last
    bool m_touched = false; // the user typed, clicked or moved the caret since
    bool m_clicked = false; // a click gave the focus and is not over yet
    bool m_pressed = false;
    bool m_away = false; // the focus went to another window or a popup
};

} // namespace

void clickFocuses(QWidget* area, QWidget* field)
{
    area->setFocusPolicy(Qt::ClickFocus);
    area->setFocusProxy(field);
}

void selectsNumbers(const QList<QLineEdit*>& fields)
{
    for (QLineEdit* field : fields)
        new SelectsNumber(field);
}

void focusWhole(QWidget* field)
{
    if (!field)
        return;
    field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        edit->selectAll();
}

} // namespace FieldFocus
