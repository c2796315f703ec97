/*
 * Builds a dialog with two rows of exclusive buttons, one for the discount scope and one for the
 * mode. The enum values serve as button ids, so a click is turned back into an enum for its
 * callback, and mode() and scope() read the checked id the same way. The dialog keeps no other
 * copy of the choice.
 */
#include "sales/ui/DiscountModeDialog.h"

#include "widgets/Icons.h"
#include "widgets/Theme.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One button of a selector: its label, object name and icon, and the enum value that becomes its
// id in the group.
struct Segment {
    QString text;
    QString name;
    Icons::Kind icon;
    int value;
};

// A two-segment selector: exactly one segment checked.
QButtonGroup* segments(QWidget* parent, QVBoxLayout* column, const QList<Segment>& items, int checked)
{
    auto* group = new QButtonGroup(parent);
    // Checking one button unchecks the other, and a click on the checked button can't uncheck it,
    // so a choice once made is never empty.
    group->setExclusive(true);
    auto* row = new QHBoxLayout();
    // No gap between the buttons, so that the two read as one control.
    row->setSpacing(0);
    for (const Segment& s : items) {
        auto* b = new QPushButton(Icons::icon(s.icon, Theme::darkText, 18), s.text, parent);
        b->setObjectName(s.name);
        b->setCheckable(true);
        // The current value must be among the items; otherwise the selector would open with
        // nothing checked.
        b->setChecked(s.value == checked);
        b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #BDBDBD; padding: 10px 16px; background: white; }"
                                        " QPushButton:checked { background: %1; border-color: %2; }")
                             .arg(Theme::rgba(Theme::accent, 40), Theme::accent.name()));
        // The id is given explicitly so that it equals the enum value. Qt keeps -1 for "no
        // button", so the values must not be negative; the enums here start at 0.
        group->addButton(b, s.value);
        row->addWidget(b, 1);
    }
    column->addLayout(row);
    return group;
}

QLabel* bold(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setStyleSheet(QStringLiteral("font-weight: 700;"));
    return l;
}

} // namespace

DiscountModeDialog::DiscountModeDialog(DiscountMode currentMode, DiscountScope currentScope,
                                       std::function<void(DiscountMode)> onModeChanged,
                                       std::function<void(DiscountScope)> onScopeChanged, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("discountModeDialog"));
    setWindowTitle(QStringLiteral("Discount Settings"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 16);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Discount Settings"), this);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: 600;"));
    column->addWidget(title);
    column->addWidget(bold(QStringLiteral("Discount Scope:"), this));
    m_scope = segments(this, column,
                       {{QStringLiteral("Grand Discount"), QStringLiteral("scopeGrand"), Icons::Kind::Receipt,
                         int(DiscountScope::grand)},
                        {QStringLiteral("Per Product"), QStringLiteral("scopeProduct"), Icons::Kind::ShoppingBag,
                         int(DiscountScope::product)}},
                       int(currentScope));
    column->addWidget(bold(QStringLiteral("Discount Mode:"), this));
    m_mode = segments(this, column,
                      {{QStringLiteral("Fixed Amount"), QStringLiteral("modeAmount"), Icons::Kind::Payments,
                        int(DiscountMode::amount)},
                       {QStringLiteral("Percentage"), QStringLiteral("modePercent"), Icons::Kind::MoneyOff,
                        int(DiscountMode::percent)}},
                      int(currentMode));
    // The callbacks are captured by value, as the constructor's parameters are gone by the time a
    // button is clicked. idClicked comes from clicks and not from setChecked, so opening the
    // dialog reports nothing. A click on the segment already checked reports the same value again.
    connect(m_scope, &QButtonGroup::idClicked, this, [onScopeChanged](int id) { onScopeChanged(DiscountScope(id)); });
    connect(m_mode, &QButtonGroup::idClicked, this, [onModeChanged](int id) { onModeChanged(DiscountMode(id)); });
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    // Closing has nothing to apply or undo, because each pick was already passed on.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* actions = new QHBoxLayout();
    actions->addStretch(1);
    actions->addWidget(close);
    column->addLayout(actions);
}

DiscountMode DiscountModeDialog::mode() const
{
    // The cast relies on a checked button: with none, checkedId() gives -1, which is no
    // DiscountMode.
    return DiscountMode(m_mode->checkedId());
}

DiscountScope DiscountModeDialog::scope() const
{
    return DiscountScope(m_scope->checkedId());
}
