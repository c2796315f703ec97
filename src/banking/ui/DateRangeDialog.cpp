/*
 * Lets the user choose a period with two calendars or with quick buttons, and keeps the choice as
 * a pending start and end. A calendar click sets one end, a quick button sets both, and Apply
 * accepts the dialog once both are present. The caller reads the pending members back; the days
 * selected in the calendars only picture them, so a day shown at opening does not fill an end.
 */
#include "banking/ui/DateRangeDialog.h"

#include "banking/QuickPeriods.h"

#include <QCalendarWidget>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

DateRangeDialog::DateRangeDialog(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end,
                                 const QStringList& quickLabels, QWidget* parent)
    : QDialog(parent)
    , m_start(start)
    , m_end(end)
    , m_from(new QCalendarWidget(this))
    , m_to(new QCalendarWidget(this))
{
    setWindowTitle(QStringLiteral("Select Date Range"));
    auto* v = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    grid->addWidget(new QLabel(QStringLiteral("From"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("To"), this), 0, 1);
    const QDate today = QDate::currentDate();
    // Month names stay English on these pages whatever the locale.
    for (QCalendarWidget* c : {m_from, m_to})
        c->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_from->setDateRange(QDate(2000, 1, 1), end ? end->date() : today);
    // Without a given start the calendar shows the day 30 days back, for example 1 March when
    // today is 31 March, while m_start stays unset until a day is clicked or a quick button sets
    // it.
    m_from->setSelectedDate(start ? start->date() : today.addDays(-30));
    m_to->setDateRange(start ? start->date() : QDate(2000, 1, 1), today);
    m_to->setSelectedDate(end ? end->date() : today);
    grid->addWidget(m_from, 1, 0);
    grid->addWidget(m_to, 1, 1);
    v->addLayout(grid);
    connect(m_from, &QCalendarWidget::clicked, this, &DateRangeDialog::pickFrom);
    connect(m_to, &QCalendarWidget::clicked, this, &DateRangeDialog::pickTo);

    auto* quickRow = new QHBoxLayout();
    for (const QString& label : quickLabels) {
        auto* b = new QPushButton(label, this);
        connect(b, &QPushButton::clicked, this, [this, label] { quick(label); });
        quickRow->addWidget(b);
    }
    v->addLayout(quickRow);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* applyButton = new QPushButton(QStringLiteral("Apply"), this);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(applyButton, &QPushButton::clicked, this, &DateRangeDialog::apply);
    buttons->addWidget(cancel);
    buttons->addWidget(applyButton);
    v->addLayout(buttons);
}

void DateRangeDialog::pickFrom(const QDate& day)
{
    m_start = QDateTime(day, QTime(0, 0));
}

void DateRangeDialog::pickTo(const QDate& day)
{
    m_end = QDateTime(day, QTime(0, 0));
}

void DateRangeDialog::quick(const QString& label)
{
    // One reading of the clock is both the basis of the period and its end. A label that yields no
    // start leaves the pending range as it was.
    const QDateTime now = QDateTime::currentDateTime();
    if (const auto s = QuickPeriods::start(label, now)) {
        m_start = *s;
        m_end = now;
        // The calendars show the period taken.
        m_to->setMinimumDate(m_start->date());
        // Selecting a day from code does not emit clicked, so pickFrom and pickTo do not run here
        // and both ends keep their time of day.
        m_from->setSelectedDate(m_start->date());
        m_to->setSelectedDate(m_end->date());
    }
}

void DateRangeDialog::apply()
{
    if (m_start && m_end)
        accept();
}
