#include "widgets/FieldFocus.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>

namespace FieldFocus {
namespace {

// QLineEdit puts the caret where it was clicked; the whole number is
// selected once the click that gave the focus is over.
class SelectOnClick : public QObject {
public:
    explicit SelectOnClick(QLineEdit* field)
        : QObject(field)
        , m_field(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::FocusIn:
            if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
                m_clicked = true;
                m_pressed = false;
                // A click on the field's caption gives it the focus without a press of its own.
                QTimer::singleShot(0, this, [this] {
                    if (m_clicked && !m_pressed)
                        finish();
                });
            }
            break;
        case QEvent::MouseButtonPress:
            m_pressed = true;
            break;
        case QEvent::MouseButtonRelease:
            if (m_clicked)
                finish();
            break;
        case QEvent::FocusOut:
            m_clicked = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void finish()
    {
        m_clicked = false;
        if (!m_field->hasSelectedText())
            m_field->selectAll();
    }

    QLineEdit* m_field;
    bool m_clicked = false;
    bool m_pressed = false;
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
        new SelectOnClick(field);
}

} // namespace FieldFocus
