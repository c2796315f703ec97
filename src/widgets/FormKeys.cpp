#include "widgets/FormKeys.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>

namespace FormKeys {
namespace {

// Shift+Enter is left to the field: a new line in a text of several lines.
bool isEnter(const QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !(key->modifiers() & Qt::ShiftModifier);
}

void clearDefaults(QWidget* form)
{
    // Only a dialog's buttons answer Enter by themselves.
    if (!qobject_cast<QDialog*>(form))
        return;
    for (QPushButton* b : form->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

class EnterWalk : public QObject {
public:
    EnterWalk(QWidget* dialog, const QList<QWidget*>& fields, QWidget* last)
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
        // Enter that no widget took: it reaches the dialog, which would press its
        // default (a page's buttons ignore it).
        if (auto* button = qobject_cast<QAbstractButton*>(m_dialog->focusWidget()); button && button->isEnabled())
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
                focusInView(next);
                return;
            }
        }
        if (m_last)
            focusInView(m_last);
    }

    QWidget* m_dialog;
    QList<QPointer<QWidget>> m_fields;
    QPointer<QWidget> m_last;
};

} // namespace

void focusInView(QWidget* w)
{
    w->setFocus(Qt::TabFocusReason);
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(p); area && area->widget() && area->widget()->isAncestorOf(w))
            area->ensureWidgetVisible(w);
}

void walk(QWidget* dialog, const QList<QWidget*>& fields, QWidget* last)
{
    new EnterWalk(dialog, fields, last);
}

} // namespace FormKeys
