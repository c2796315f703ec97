#include "documents/ReportProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ReportProgress::ReportProgress(std::shared_ptr<ReportCounters> counters, const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_counters(std::move(counters))
{
    setObjectName(QStringLiteral("reportProgress"));
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(this);
    m_bar = new QProgressBar(this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    layout->addWidget(m_text);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    connect(m_cancel, &QPushButton::clicked, this, &ReportProgress::reject);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ReportProgress::refresh);
    timer->start(150);
    refresh();
}

void ReportProgress::refresh()
{
    const int total = m_counters->total;
    const int rows = qMin(int(m_counters->rows), total);
    const int pages = m_counters->pages;
    if (m_counters->cancelled) {
        m_text->setText(QStringLiteral("Cancelling..."));
        return;
    }
    // The first reading counts the rows; the count is known from the second on.
    if (total == 0) {
        m_bar->setRange(0, 0);
        m_text->setText(QStringLiteral("Reading rows: %1").arg(int(m_counters->rows)));
        return;
    }
    m_bar->setRange(0, total);
    m_bar->setValue(rows);
    m_text->setText(QStringLiteral("Writing page %1 (row %2 of %3)").arg(pages + 1).arg(rows).arg(total));
}

// Cancel, Escape and closing stop the work; the window goes when the worker has.
void ReportProgress::reject()
{
    m_counters->cancelled = true;
    m_cancel->setEnabled(false);
    refresh();
}
