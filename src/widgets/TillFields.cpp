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
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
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

} // namespace

Labelled make(const QString& label, const QString& name, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* l = new QLabel(label, box);
    l->setStyleSheet(QStringLiteral("color: #616161; font-size: 12px;"));
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    edit->setMinimumHeight(40);
    edit->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #BDBDBD; border-radius: 6px; padding: 0 8px;"
                                       " background: white; } QLineEdit:focus { border: 2px solid %1; }"
                                       " QLineEdit:disabled { background: #F5F5F5; color: #424242; }")
                            .arg(Theme::accent.name()));
    column->addWidget(l);
    column->addWidget(edit);
    return {box, l, edit};
}

void show(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

void showChange(QLabel* label, Money change, const QString& currency)
{
    label->setText(QStringLiteral("Change: ") + change.withCurrency(currency));
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;")
                             .arg((change < Money() ? Theme::failure : Theme::success).name()));
}

QPushButton* toggle(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setCheckable(true);
    b->setMinimumSize(80, 40);
    b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; color: %1; background: white; padding: 0 12px; }"
                                    " QPushButton:checked { background: %1; color: white; }")
                         .arg(Theme::accent.name()));
    return b;
}

QWidget* card(QWidget* parent)
{
    auto* w = new QWidget(parent);
    w->setAttribute(Qt::WA_StyledBackground);
    w->setObjectName(QStringLiteral("tillCard"));
    w->setStyleSheet(QStringLiteral("QWidget#tillCard { background: white; border: 1px solid #E0E0E0;"
                                    " border-radius: 10px; }"));
    return w;
}

void onKeys(QWidget* field, std::function<bool()> enter, std::function<void()> up, std::function<void()> down)
{
    field->installEventFilter(new KeyFilter(field, std::move(enter), std::move(up), std::move(down)));
}

} // namespace TillFields
