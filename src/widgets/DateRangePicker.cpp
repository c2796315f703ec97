/*
 * Asks for two dates in a dialog that blocks the caller until it is closed. The dialog lives on
 * the stack and owns its widgets through its layout, so the dates are copied out before it goes.
 */
#include "widgets/DateRangePicker.h"

#include "i18n/I18n.h"
#include "widgets/Theme.h"

#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace DateRangePicker {

std::optional<std::pair<QDate, QDate>> ask(QWidget* parent, const QDate& start, const QDate& end)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dateRangePicker"));
    dialog.setWindowTitle(tk("select_date_range"));
    // The navigation bar is filled with the accent colour, so its buttons need white text. Both %1
    // places take the same colour.
    dialog.setStyleSheet(QStringLiteral("QDialog { background: white; } "
                                        "QCalendarWidget QWidget#qt_calendar_navigationbar { background: %1; } "
                                        "QCalendarWidget QToolButton { color: white; } "
                                        "QCalendarWidget QAbstractItemView:enabled { "
                                        "selection-background-color: %1; selection-color: white; }")
                             .arg(Theme::accent.name()));
    auto* v = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout;
    QCalendarWidget* calendars[2];
    const QDate current[2] = {start, end};
    const QString captions[2] = {tk("start"), tk("end")};
    // Index 0 is the start and 1 the end in all three arrays; the returned pair relies on that
    // order.
    for (int i = 0; i < 2; ++i) {
        auto* col = new QVBoxLayout;
        auto* caption = new QLabel(captions[i]);
        caption->setStyleSheet(QStringLiteral("font-weight: 600;"));
        col->addWidget(caption);
        calendars[i] = new QCalendarWidget;
        // The range has to be set before the date, which is then held within it: a start of 31
        // December 1999 opens on 1 January 2000.
        calendars[i]->setDateRange(QDate(2000, 1, 1), QDate(2100, 1, 1));
        calendars[i]->setSelectedDate(current[i]);
        calendars[i]->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
        col->addWidget(calendars[i]);
        row->addLayout(col);
    }
    // The captions and calendars were made without a parent; adding the row to the dialog's layout
    // hands them to the dialog, which deletes them.
    v->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    v->addWidget(buttons);
    // Cancel, Escape and closing the window all end here, whatever was clicked in the calendars.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::pair(calendars[0]->selectedDate(), calendars[1]->selectedDate());
}

} // namespace DateRangePicker
