#include "documents/ReportProgress.h"

#include "i18n/I18n.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kWidth = 560;
constexpr int kMargin = 12; // from the window's bottom edge and its sides
} // namespace

ReportProgress::ReportProgress(std::shared_ptr<ReportCounters> counters, const QString& title, QWidget* window)
    : QFrame(window)
    , m_counters(std::move(counters))
{
    setObjectName(QStringLiteral("reportProgress"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#reportProgress { background: white; border: 1px solid #C8CED6; border-radius: 8px; }"
                                 "#reportNote { color: #EF6C00; }"));
    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("reportTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("reportStatus"));
    m_text->setWordWrap(true);
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("reportNote"));
    m_note->setWordWrap(true);
    m_note->hide();
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(4);
    QSizePolicy keepsItsPlace = m_bar->sizePolicy();
    keepsItsPlace.setRetainSizeWhenHidden(true); // gone at the end, the button stays put
    m_bar->setSizePolicy(keepsItsPlace);
    m_cancel = new QPushButton(tk("cancel"), this);
    m_cancel->setObjectName(QStringLiteral("reportCancel"));
    // Never reached by Tab or Enter from the page's fields: a cashier walking
    // a form must not cancel the report by the way.
    m_cancel->setFocusPolicy(Qt::NoFocus);
    // One line (name, how far, Cancel) over a thin bar. The panel is anchored
    // by its bottom and any height to spare goes above: a note or a longer
    // text grows it upwards and never moves the button.
    auto* line = new QHBoxLayout;
    line->addWidget(heading, 0, Qt::AlignVCenter);
    line->addWidget(m_text, 1, Qt::AlignVCenter);
    line->addWidget(m_cancel, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->setSpacing(4);
    layout->addStretch();
    layout->addWidget(m_note);
    layout->addLayout(line);
    layout->addWidget(m_bar);
    connect(m_cancel, &QPushButton::clicked, this, &ReportProgress::cancel);
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &ReportProgress::refresh);
    timer->start(150);
    if (window)
        window->installEventFilter(this);
    refresh();
    place();
    raise();
}

void ReportProgress::refresh()
{
    if (m_ended)
        return;
    const int total = m_counters->total;
    const int rows = qMin(int(m_counters->rows), total);
    const int pages = m_counters->pages;
    if (m_counters->cancelled) {
        m_text->setText(tk("report_cancelling"));
    } else if (total == 0) {
        // The first reading counts the rows; the count is known from the second on.
        m_bar->setRange(0, 0);
        m_text->setText(tk("report_reading_rows").arg(int(m_counters->rows)));
    } else {
        m_bar->setRange(0, total);
        m_bar->setValue(rows);
        m_text->setText(tk("report_writing_page").arg(pages + 1).arg(rows).arg(total));
    }
    place();
}

void ReportProgress::sayBusy()
{
    m_note->setText(tk("report_busy"));
    m_note->show();
    place();
    raise();
}

void ReportProgress::ended(const QString& text)
{
    m_ended = true;
    m_text->setText(text);
    m_note->hide();
    m_bar->hide();
    m_cancel->setText(tk("close"));
    m_cancel->setEnabled(true);
    place();
    raise();
}

// Cancel stops the work (the panel goes when the worker has); Close, once the
// report has ended, takes the panel away.
void ReportProgress::cancel()
{
    if (m_ended) {
        hide();
        deleteLater();
        return;
    }
    m_counters->cancelled = true;
    m_cancel->setEnabled(false);
    refresh();
}

// In the middle of the window's bottom edge, as tall as its texts: the
// corners hold what a page acts by (a till's Save and Print, a ledger's print
// and filter buttons), the middle mostly rows that scroll.
void ReportProgress::place()
{
    QWidget* window = parentWidget();
    if (!window)
        return;
    const int width = qMin(kWidth, qMax(minimumSizeHint().width(), window->width() - 2 * kMargin));
    // The border drawn around the texts takes its share of both sizes.
    const QSize border = size() - contentsRect().size();
    const int inner = layout()->hasHeightForWidth() ? layout()->heightForWidth(width - border.width())
                                                    : layout()->sizeHint().height();
    const int height = inner + border.height();
    setGeometry((window->width() - width) / 2, window->height() - height - kMargin, width, height);
}

bool ReportProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}
