/*
 * Draws the sums in m_data as two bar sets over shared time buckets. redraw() has the sums built
 * on a worker, stores them when they arrive and calls draw(), which fills the bars and both axes
 * and ends in paintSeries() for the colours. A new booking goes through addRow(), which changes
 * m_data in place when it can and otherwise reads again. The pair m_reads and m_readsDone tells
 * whether a read is still outstanding. Legend choice and hover state are kept apart from the sums,
 * so neither needs a read.
 */
#include "banking/ui/TransactionBarChartWidget.h"

#include "banking/TransactionController.h"
#include "banking/ui/BankDisplay.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "core/ShopCurrency.h"
#include "core/database/WorkerDb.h"
#include "i18n/I18n.h"
#include "widgets/Theme.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>

namespace {

const QColor kDivider(0, 0, 0, 30);

QColor faded(QColor c, double opacity)
{
    c.setAlphaF(opacity);
    return c;
}

// The bucket axis wants distinct texts: a skipped label is a run of
// zero-width spaces of its own length.
QString hidden(int i)
{
    // Bucket 0 gives one such character and bucket 4 gives five; the + 1 keeps bucket 0 from being
    // an empty text.
    return QString(i + 1, QChar(0x200B));
}

QString money(Money m)
{
    return shopCurrency() + m.plain();
}

} // namespace

TransactionBarChartWidget::TransactionBarChartWidget(const QString& timeFrame, QWidget* parent)
    : QWidget(parent)
    , m_timeFrame(timeFrame)
    , m_stack(new QStackedWidget(this))
    , m_empty(new QLabel(m_stack))
    , m_view(new QChartView(m_stack))
    , m_chart(new QChart())
    , m_in(new QBarSet(QStringLiteral("Cash In")))
    , m_out(new QBarSet(QStringLiteral("Cash Out")))
    , m_xAxis(new QBarCategoryAxis())
    , m_yAxis(new QCategoryAxis())
{
    auto* v = new QVBoxLayout(this);
    auto* title = new QLabel(tk("transaction_analytics"), this);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold;"));
    v->addWidget(title);

    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setStyleSheet(QStringLiteral("color: #757575;"));
    m_stack->addWidget(m_empty);
    m_chart->setBackgroundVisible(false);
    m_chart->legend()->hide();
    m_chart->setMargins(QMargins(0, 0, 0, 0));
    m_chart->setPlotAreaBackgroundVisible(true);
    m_chart->setPlotAreaBackgroundBrush(Qt::NoBrush);
    m_chart->setPlotAreaBackgroundPen(QPen(kDivider, 1));
    m_chart->setAnimationOptions(QChart::SeriesAnimations);
    m_chart->setAnimationDuration(150);
    m_chart->setAnimationEasingCurve(QEasingCurve::Linear);
    auto* bars = new QBarSeries();
    bars->append(m_in);
    bars->append(m_out);
    m_chart->addSeries(bars);
    m_xAxis->setGridLineVisible(false);
    m_xAxis->setLineVisible(false);
    m_chart->addAxis(m_xAxis, Qt::AlignBottom);
    // Puts each label at its own value; by default a category axis centres it between two limits.
    m_yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_yAxis->setGridLinePen(QPen(kDivider, 1));
    m_yAxis->setLineVisible(false);
    m_chart->addAxis(m_yAxis, Qt::AlignLeft);
    bars->attachAxis(m_xAxis);
    bars->attachAxis(m_yAxis);
    m_view->setChart(m_chart);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMouseTracking(true);
    m_stack->addWidget(m_view);
    v->addWidget(m_stack, 1);

    auto* legend = new QHBoxLayout();
    legend->addStretch();
    const QColor colours[] = {BankDisplay::green, BankDisplay::red};
    for (int i = 0; i < 2; ++i) {
        m_chips[i] = new QPushButton(tk(i == 0 ? "cash_in" : "cash_out"), this);
        m_chips[i]->setCursor(Qt::PointingHandCursor);
        m_chips[i]->setFlat(true);
        // paintSeries() reads this back as the base colour of both the chip and its bars.
        m_chips[i]->setProperty("colour", colours[i]);
        connect(m_chips[i], &QPushButton::clicked, this, [this, i] { toggleSeries(i); });
        legend->addWidget(m_chips[i]);
    }
    legend->addStretch();
    v->addLayout(legend);

    // Both sets report to the same touch(), so hovering either bar of a bucket marks the pair.
    for (QBarSet* set : {m_in, m_out})
        connect(set, &QBarSet::hovered, this, [this](bool on, int index) { touch(index, on); });
    auto* journal = Registry::find<TransactionController>();
    connect(journal, &TransactionController::transectionAdded, this, &TransactionBarChartWidget::addRow);
    connect(journal, &TransactionController::transectionsReloaded, this, &TransactionBarChartWidget::redraw);
    connect(&Session::instance(), &Session::shopChanged, this, &TransactionBarChartWidget::redraw);
    // Comes last because drawing uses the chips, axes and series set up above.
    redraw();
}

void TransactionBarChartWidget::setTimeFrame(const QString& timeFrame)
{
    if (timeFrame == m_timeFrame)
        return;
    m_timeFrame = timeFrame;
    redraw();
}

QString TransactionBarChartWidget::shown() const
{
    return m_stack->currentWidget() == m_view ? QStringLiteral("chart") : m_empty->text();
}

QStringList TransactionBarChartWidget::valueLabels() const
{
    return m_yAxis->categoriesLabels();
}

QStringList TransactionBarChartWidget::bucketLabels() const
{
    QStringList out;
    for (const QString& label : m_xAxis->categories())
        out << (label.startsWith(QChar(0x200B)) ? QString() : label);
    return out;
}

QString TransactionBarChartWidget::tooltipText(int bucket) const
{
    // Also covers -1, the value touch() uses for no bucket.
    if (bucket < 0 || bucket >= m_data.buckets.size())
        return {};
    const TransactionChartData::Bucket& b = m_data.buckets.at(bucket);
    // The month's buckets are days: "Day 7".
    const QString head = m_data.period == QLatin1String("Monthly") ? tk("day") + QLatin1Char(' ') + b.label : label(bucket);
    // The tooltip is rich text, so the heading and amounts are escaped. All seven texts go in
    // through one arg() call, which keeps a percent marker inside one of them from being replaced
    // by the next.
    return QStringLiteral("<b style='font-size:14px'>%1</b><br><span style='color:%2'>%3: %4</span><br>"
                          "<span style='color:%5'>%6: %7</span>")
        .arg(head.toHtmlEscaped(), BankDisplay::green.name(), tk("in"), money(b.cashIn).toHtmlEscaped(),
             BankDisplay::red.name(), tk("out"), money(b.cashOut).toHtmlEscaped());
}

// The bucket must exist, as at() does not accept an index out of range; draw() and tooltipText()
// both see to that. In a year, bucket 0 is month 1, January.
QString TransactionBarChartWidget::label(int bucket) const
{
    // Month names follow the interface language.
    if (m_data.period == QLatin1String("Yearly"))
        return QLocale(I18n::currentLanguage()).standaloneMonthName(bucket + 1, QLocale::ShortFormat);
    return m_data.buckets.at(bucket).label;
}

void TransactionBarChartWidget::toggleSeries(int series)
{
    // With series 0 selected, tapping 0 selects none and tapping 1 moves the selection there. Only
    // colours change, so repainting is enough.
    m_selected = m_selected == series ? std::nullopt : std::optional(series);
    paintSeries();
}

void TransactionBarChartWidget::touch(int bucket, bool on)
{
    m_touched = on ? bucket : -1;
    for (QBarSet* set : {m_in, m_out}) {
        // Cleared before selecting, so that going straight from one bucket to the next leaves no
        // mark on the old one.
        set->deselectAllBars();
        if (m_touched >= 0)
            set->selectBar(m_touched);
    }
    // touch() is public and may be called while the card is hidden; no tooltip is raised then.
    if (m_touched >= 0 && isVisible())
        QToolTip::showText(QCursor::pos(), tooltipText(m_touched), m_view);
    else
        QToolTip::hideText();
}

void TransactionBarChartWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // At least 45% of the window's height: 360 pixels in a window 800 high. It is worked out on
    // showing, when the widget sits in its real window.
    m_stack->setMinimumHeight(int(window()->height() * 0.45));
}

void TransactionBarChartWidget::redraw()
{
    // Each read carries its own number. If reads 1 and 2 overlap, m_reads is 2 when read 1
    // arrives, so its result is dropped whichever finishes first.
    const quint64 asked = ++m_reads;
    // Shared by both callbacks, since redraw() may return before either runs. It stays empty when
    // the read was stopped before building.
    auto chart = std::make_shared<std::optional<TransactionChartData::Chart>>();
    // The time frame and the time are copied in, so the read does not touch the widget from
    // another thread.
    const auto read = [chart, frame = m_timeFrame, now = QDateTime::currentDateTime()](const std::atomic_bool& stop) {
        if (!stop)
            *chart = TransactionChartData::build(frame, now);
    };
    // A read stopped by a closing file leaves the chart as it was.
    auto arrived = guarded(this, [this, chart, asked] {
        if (asked != m_reads || !*chart)
            return;
        // Equal to m_reads again, which tells addRow() that m_data is up to date.
        m_readsDone = asked;
        m_data = std::move(**chart);
        draw();
    });
    // If the worker does not take the job, both steps run here and the chart is drawn before
    // redraw() returns.
    if (!WorkerDb::start(read, arrived)) {
        read(std::atomic_bool{false});
        arrived();
    }
}

// The counters are compared first, so m_data is left alone while a read is outstanding. A row that
// add() turns down leads to a full read too. After a stopped read the counters still differ, so
// the next row starts a new one.
void TransactionBarChartWidget::addRow(const TransactionModel& row)
{
    // While a read runs, its sums may miss the row: it is read again.
    if (m_readsDone == m_reads && TransactionChartData::add(m_data, row, QDateTime::currentDateTime()))
        draw();
    else
        redraw();
}

void TransactionBarChartWidget::draw()
{
    // With a message to show, the bars and axes keep their old contents behind it.
    if (!m_data.emptyKey.isEmpty()) {
        m_empty->setText(I18n::text(m_data.emptyKey));
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    QStringList labels;
    QList<qreal> in, out;
    for (int i = 0; i < m_data.buckets.size(); ++i) {
        const TransactionChartData::Bucket& b = m_data.buckets.at(i);
        // With labelEvery at 5, buckets 0, 5 and 10 are named and those between get hidden texts.
        // It must not be zero, as it divides here.
        labels << (i % m_data.labelEvery == 0 ? label(i) : hidden(i));
        in << b.cashIn.toDouble();
        out << b.cashOut.toDouble();
    }
    // The sets are emptied rather than replaced, which keeps their hover connections and their
    // place in the series.
    m_in->remove(0, m_in->count());
    m_out->remove(0, m_out->count());
    m_in->append(in);
    m_out->append(out);
    m_xAxis->clear();
    m_xAxis->append(labels);
    for (const QString& label : m_yAxis->categoriesLabels())
        m_yAxis->remove(label);
    m_yAxis->setRange(0, m_data.top);
    // Set while the axis has no categories, so it becomes the lower limit of the first one.
    m_yAxis->setStartValue(0);
    for (int i = 0; i <= 6; ++i) {
        // Capped so that no label passes the top. With a step of 100 and a top of 450 the values
        // run 0, 100, 200, 300, 400, 450, 450; the axis ignores the repeated last one, since each
        // limit must exceed the one before.
        const double at = std::min(m_data.step * i, m_data.top);
        m_yAxis->append(shopCurrency() + QString::number(qint64(at)), at);
    }
    // The constructor adds a single series, a QBarSeries, so the cast holds. Adding another kind
    // before it would break this.
    auto* series = static_cast<QBarSeries*>(m_chart->series().constFirst());
    const QString& period = m_data.period;
    series->setBarWidth(period == QLatin1String("Today") ? 0.6 : period == QLatin1String("Yearly") ? 0.45 : 0.7);
    m_stack->setCurrentWidget(m_view);
    paintSeries();
}

void TransactionBarChartWidget::paintSeries()
{
    for (int i = 0; i < 2; ++i) {
        const QColor colour = m_chips[i]->property("colour").value<QColor>();
        const bool on = m_selected == i;
        // With nothing selected both series are at 1.0. With series 0 selected, series 1 drops to
        // 0.25, and its bar under the pointer to 0.2.
        const double opacity = m_selected && !on ? 0.25 : 1.0;
        QBarSet* set = series(i);
        set->setColor(faded(colour, opacity));
        set->setBorderColor(Qt::transparent);
        set->setSelectedColor(faded(colour, opacity * 0.8));
        m_chips[i]->setStyleSheet(
            QStringLiteral("QPushButton { border-radius: 8px; padding: 4px 10px; %1 }")
                .arg(on ? QStringLiteral("background: %1; border: 1px solid %2; font-weight: bold;")
                              .arg(Theme::rgba(colour, 26), Theme::rgba(colour, 77))
                        : QStringLiteral("background: transparent; border: 1px solid transparent;")));
        QPixmap swatch(12, 12);
        swatch.fill(Qt::transparent);
        QPainter p(&swatch);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(on ? faded(colour, 0.8) : colour);
        p.drawRoundedRect(QRectF(0, 0, 12, 12), 3, 3);
        // The painter must let go of the pixmap before the icon takes it.
        p.end();
        m_chips[i]->setIcon(QIcon(swatch));
    }
}
