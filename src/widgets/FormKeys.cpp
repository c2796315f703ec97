#include "widgets/FormKeys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace FormKeys {
namespace {

bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

void clearDefaults(QDialog* dialog)
{
    for (QPushButton* b : dialog->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

class EnterWalk : public QObject {
public:
    EnterWalk(QDialog* dialog, const QList<QWidget*>& fields, QWidget* last)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_last(last)
    {
        for (QWidget* f : fields) {
            m_fields << f;
            // Before the field itself: a line edit would pass Enter on to the dialog.
            f->installEventFilter(this);
        }
        dialog->installEventFilter(this);
        clearDefaults(dialog);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Buttons added after the form was built lose their default at showing,
        // before the dialog picks one.
        if (watched == m_dialog && event->type() == QEvent::Show)
            clearDefaults(m_dialog);
        if (!isEnter(event))
            return false;
        event->accept();
        if (const int at = m_fields.indexOf(qobject_cast<QWidget*>(watched)); at >= 0) {
            moveOn(at);
            return true;
        }
        if (watched != m_dialog)
            return false;
        // Enter that no widget took: it reaches the dialog, which would press its default.
        if (auto* button = qobject_cast<QPushButton*>(m_dialog->focusWidget()); button && button->isEnabled())
            button->click();
        return true;
    }

private:
    // The next field that can take the focus, else the last stop.
    void moveOn(int from)
    {
        for (int i = from + 1; i < m_fields.size(); ++i) {
            QWidget* next = m_fields.at(i);
            if (next && next->isVisibleTo(m_dialog) && next->isEnabled() && next->focusPolicy() != Qt::NoFocus) {
                next->setFocus(Qt::TabFocusReason);
                return;
            }
        }
        if (m_last)
            m_last->setFocus(Qt::TabFocusReason);
    }

    QDialog* m_dialog;
    QList<QPointer<QWidget>> m_fields;
    QPointer<QWidget> m_last;
};

} // namespace

void walk(QDialog* dialog, const QList<QWidget*>& fields, QWidget* last)
{
    new EnterWalk(dialog, fields, last);
}

} // namespace FormKeys
