/*
 * Makes one checkable button per label and passes a click on as picked() with that label. The
 * click also toggles the button itself, and the other chips stay as they were until select() runs,
 * so the listener calls it to leave one chip marked.
 */
#include "banking/ui/PeriodChips.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QPushButton>

PeriodChips::PeriodChips(const QStringList& labels, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (const QString& label : labels) {
        auto* chip = new QPushButton(label, this);
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        connect(chip, &QPushButton::clicked, this, [this, label] { emit picked(label); });
        row->addWidget(chip);
        m_chips << chip;
    }
    row->addStretch();
}

void PeriodChips::select(const QString& label)
{
    // setChecked() does not emit clicked(), so marking a chip from code sends no picked(). A label
    // that matches no chip clears them all.
    for (QPushButton* chip : m_chips)
        chip->setChecked(chip->text() == label);
}

QString PeriodChips::selected() const
{
    for (QPushButton* chip : m_chips)
        if (chip->isChecked())
            return chip->text();
    return {};
}

QString PeriodChips::rangeText(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end)
{
    // Month names in English whatever the locale, as the rest of these pages.
    const auto day = [](const std::optional<QDateTime>& at, const char* unset) {
        return at ? QLocale::c().toString(at->date(), QStringLiteral("MMM dd, yyyy")) : QString::fromLatin1(unset);
    };
    return day(start, "Start Date") + QStringLiteral(" - ") + day(end, "End Date");
}
