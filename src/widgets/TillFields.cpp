/*
 * Builds the fields, toggles and cards of a till and styles them through a single sheet. The
 * builders mark their widgets with object names or dynamic properties, and the selectors in
 * sheet() match those marks, so both sides have to change together. Two helper objects work
 * through event filters: one waits for the moment to set the sheet, the other turns key presses
 * into callbacks. Each is a child of the widget it watches and is destroyed with it.
 */
#include "widgets/TillFields.h"

#include "widgets/Theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace TillFields {

namespace {

class KeyFilter : public QObject {
public:
    KeyFilter(QObject* parent, std::function<bool()> enter, std::function<void()> up, std::function<void()> down)
        : QObject(parent), m_enter(std::move(enter)), m_up(std::move(up)), m_down(std::move(down))
    {
    }

protected:
    // Returning true keeps the key from the field. Return and Enter are kept only if their
    // callback returns true; an arrow is kept whenever it has a callback and passes on when it has
    // none.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // A held key acts once; its repeats skip the callbacks and reach the field.
        if (key->isAutoRepeat())
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return m_enter && m_enter();
        case Qt::Key_Up:
            if (m_up)
                m_up();
            return m_up != nullptr;
        case Qt::Key_Down:
            if (m_down)
                m_down();
            return m_down != nullptr;
        default:
            return false;
        }
        Q_UNUSED(watched)
    }

private:
    std::function<bool()> m_enter;
    std::function<void()> m_up;
    std::function<void()> m_down;
};

// Gives the till its style sheet once it has a parent, or when it is first
// polished on its own.
class LateSheet : public QObject {
public:
    LateSheet(QWidget* till, QString sheet) : QObject(till), m_sheet(std::move(sheet)) { till->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* till = static_cast<QWidget*>(watched);
        if ((event->type() == QEvent::ParentChange && till->parentWidget()) || event->type() == QEvent::Polish) {
            // Removed before setStyleSheet(), which can send the till further events, so the sheet
            // is set a single time. The object is still running its own filter here, hence
            // deleteLater() instead of delete.
            till->removeEventFilter(this);
            till->setStyleSheet(m_sheet);
            deleteLater();
        }
        return false;
    }

private:
    QString m_sheet;
};

} // namespace

// The box belongs to the parent, and the label and edit belong to the box. With a null parent the
// caller has to dispose of the box.
Labelled make(const QString& label, const QString& name, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* l = new QLabel(label, box);
    l->setObjectName(QStringLiteral("tillFieldLabel"));
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    // The object name is the caller's choice, so the sheet finds the field by this property.
    edit->setProperty("tillField", true);
    edit->setMinimumHeight(40);
    column->addWidget(l);
    column->addWidget(edit);
    return {box, l, edit};
}

// setText() would also clear the selection and the undo history, so equal text is left alone.
void show(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void showChange(QLabel* label, Money change, const QString& currency)
{
    label->setText(QStringLiteral("Change: ") + change.withCurrency(currency));
    // The comparison is strict: a change of exactly zero takes the success colour.
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;")
                             .arg((change < Money() ? Theme::failure : Theme::success).name()));
}

// Nothing here unchecks the other half when this one is chosen; the button is merely checkable.
QPushButton* toggle(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setProperty("tillToggle", true);
    b->setCheckable(true);
    b->setMinimumSize(80, 40);
    return b;
}

QWidget* card(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setObjectName(QStringLiteral("tillCard"));
    return w;
}

QString sheet()
{
    const QString accent = Theme::accent.name();
    return QStringLiteral("QLabel#tillFieldLabel { color: #616161; font-size: 12px; }"
                          " QLineEdit[tillField=\"true\"] { border: 1px solid #BDBDBD; border-radius: 6px;"
                          " padding: 0 8px; background: white; }"
                          " QLineEdit[tillField=\"true\"]:focus { border: 2px solid %1; }"
                          " QLineEdit[tillField=\"true\"]:disabled { background: #F5F5F5; color: #424242; }"
                          " QPushButton[tillToggle=\"true\"] { border: 1px solid %1; color: %1; background: white;"
                          " padding: 0 12px; }"
                          " QPushButton[tillToggle=\"true\"]:checked { background: %1; color: white; }"
                          " QWidget#tillCard { background: white; border: 1px solid #E0E0E0; border-radius: 10px; }")
        .arg(accent);
}

void styleInWindow(QWidget* till, const QString& sheet)
{
    // A till that already has a parent may never get another one, so there is no event to wait
    // for.
    if (till->parentWidget())
        till->setStyleSheet(sheet);
    else
        new LateSheet(till, sheet);
}

// Each call adds a filter, and Qt runs the last installed first, so a second call on a field does
// not replace the first.
void onKeys(QWidget* field, std::function<bool()> enter, std::function<void()> up, std::function<void()> down)
{
    field->installEventFilter(new KeyFilter(field, std::move(enter), std::move(up), std::move(down)));
}

} // namespace TillFields
