/*
 * Supplies the payroll screens' date field, money text and buttons. A field from dayField()
 * carries an event filter that calls pickDay() on a click and writes the chosen day into the
 * field. pickDay() first looks at one process-wide answer function, set through setDayAnswer(),
 * and runs the modal calendar when there is none.
 */
#include "payroll/ui/PayrollWidgets.h"

#include "core/Money.h"
#include "core/ShopCurrency.h"
#include "widgets/Theme.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace PayrollWidgets {
namespace {

// A function-local static is built on first use, so setDayAnswer() and pickDay() share one object
// whatever the start-up order.
std::function<std::optional<QDate>()>& dayAnswer()
{
    static std::function<std::optional<QDate>()> answer;
    return answer;
}

// Opens the picker when the read-only field is clicked.
class DayClick : public QObject {
public:
    DayClick(QLineEdit* field, QString format)
        : QObject(field)
        , m_field(field)
        , m_format(std::move(format))
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonRelease) {
            // A cancelled picker yields no day, and the field keeps its earlier text.
            if (const auto day = pickDay(m_field))
                m_field->setText(day->toString(m_format));
            return true;
        }
        return false;
    }

private:
    QLineEdit* m_field;
    QString m_format;
};

} // namespace

void setDayAnswer(std::function<std::optional<QDate>()> answer)
{
    // An empty function brings the real calendar back.
    dayAnswer() = std::move(answer);
}

std::optional<QDate> pickDay(QWidget* parent)
{
    // Once an answer function is set the dialog is not shown, even if that function returns no
    // day.
    if (dayAnswer())
        return dayAnswer()();
    QDialog picker(parent);
    auto* l = new QVBoxLayout(&picker);
    auto* calendar = new QCalendarWidget(&picker);
    calendar->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
    calendar->setSelectedDate(QDate::currentDate());
    l->addWidget(calendar);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &picker);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &picker, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &picker, &QDialog::reject);
    // Activating a day, by double click or Enter, accepts the dialog without pressing OK.
    QObject::connect(calendar, &QCalendarWidget::activated, &picker, &QDialog::accept);
    l->addWidget(buttons);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    // The calendar belongs to the dialog on the stack, so the date is copied out before both are
    // destroyed.
    return calendar->selectedDate();
}

QString money(double amount)
{
    return shopCurrency() + QLatin1Char(' ') + Money::fromDouble(amount).grouped();
}

QLineEdit* dayField(const QString& placeholder, const QString& format, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setReadOnly(true);
    field->setPlaceholderText(placeholder);
    // The filter is a child of the field and is deleted with it, so no pointer is kept.
    new DayClick(field, format);
    return field;
}

QPushButton* button(const QString& text, QWidget* parent, bool filled)
{
    auto* b = new QPushButton(text, parent);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(filled ? QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px; "
                                             "padding: 8px 14px; } QPushButton:disabled { background: %2; }")
                                  .arg(Theme::accent.name(), Theme::hint.name())
                            : QStringLiteral("QPushButton { color: %1; border: 1px solid %1; border-radius: 6px; "
                                             "padding: 8px 14px; background: white; }")
                                  .arg(Theme::accent.name()));
    return b;
}

} // namespace PayrollWidgets
