/*
 * Shows the profit of today, yesterday, this month and this year on a dashboard card, with a badge
 * for the change since yesterday. The constructor builds the labels once, and redraw() fills them
 * from the sales cards controller whenever the profit or the shop changes, showing a spinner while
 * the lines load. The labels are kept in a map keyed by period name, which redraw() and
 * amountText() share. A click on the card opens the product ledger.
 */
#include "sales/ui/ProfitWidget.h"

#include "core/Registry.h"
#include "core/Session.h"
#include "core/ShopCurrency.h"
#include "products/ui/ProductLedgerScreen.h"
#include "sales/SalesCardsController.h"
#include "widgets/DashboardCard.h"
#include "widgets/Navigation.h"
#include "widgets/Spinner.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <cmath>

// The change from yesterday: an arrow and the size of the change, green when
// it rose or held, red when it fell.
class ChangeBadge : public QWidget {
public:
    explicit ChangeBadge(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("profitChange"));
        setFixedWidth(120);
        setMinimumHeight(56);
    }
    // The text carries no direction of its own, so both values are set together and painted in one
    // update.
    void set(const QString& text, bool up)
    {
        m_text = text;
        m_up = up;
        update();
    }
    QString text() const { return m_text; }
    bool up() const { return m_up; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m_up ? Theme::success : Theme::failure;
        QColor fill = colour;
        fill.setAlphaF(0.1);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // The half pixel inset keeps the antialiased edge inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // The centre is that of the arrow, raised by 10 to leave room for the text. At the minimum
        // height of 56 it lies at 18: the arrow spans 10 to 26 and the text 28 to 50.
        const QPointF c(width() / 2.0, height() / 2.0 - 10);
        QPainterPath arrow;
        // Widget coordinates grow downwards, so -1 puts the tip above the centre. Every vertical
        // offset of the arrow is multiplied by d, and one outline serves both directions.
        const double d = m_up ? -1 : 1; // the tip's side
        arrow.moveTo(c.x(), c.y() + 8 * d);
        arrow.lineTo(c.x() - 7, c.y() - 2 * d);
        arrow.lineTo(c.x() - 2.5, c.y() - 2 * d);
        arrow.lineTo(c.x() - 2.5, c.y() - 8 * d);
        arrow.lineTo(c.x() + 2.5, c.y() - 8 * d);
        arrow.lineTo(c.x() + 2.5, c.y() - 2 * d);
        arrow.lineTo(c.x() + 7, c.y() - 2 * d);
        arrow.closeSubpath();
        p.setBrush(colour);
        p.drawPath(arrow);
        QFont f = font();
        f.setBold(true);
        f.setPixelSize(14);
        p.setFont(f);
        p.setPen(colour);
        p.drawText(QRectF(0, c.y() + 10, width(), 22), Qt::AlignCenter, m_text);
    }

private:
    QString m_text;
    bool m_up = true;
};

namespace {

// These names are also the keys of m_amounts, so the same constants must be used to insert a label
// and to look it up.
const QString kToday = QStringLiteral("Today");
const QString kYesterday = QStringLiteral("Yesterday");
const QString kMonthly = QStringLiteral("Monthly");
const QString kYearly = QStringLiteral("Yearly");

QString amount(Money m)
{
    return m.withCurrency(shopCurrency());
}

QFrame* tile(QWidget* parent, const QColor& fill, const QColor& border)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("profitTile"));
    // The selector names the tile itself, so the border and background aren't passed on to the
    // labels inside it.
    frame->setStyleSheet(QStringLiteral("#profitTile { background:%1; border:1px solid %2; border-radius:12px; }")
                             .arg(Theme::rgba(fill, fill.alpha()), Theme::rgba(border, border.alpha())));
    return frame;
}

QLabel* text(const QString& s, const QString& style, QWidget* parent)
{
    auto* label = new QLabel(s, parent);
    label->setStyleSheet(style);
    return label;
}

} // namespace

ProfitWidget::ProfitWidget(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("profitCard"));
    setProperty("fixedEnglish", true);
    setCursor(Qt::PointingHandCursor);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget();
    m_stack = new QStackedLayout(body);
    // The order matters: redraw() picks the spinner as page 0 and the figures as page 1.
    m_stack->addWidget(Spinner::centredPage(Theme::primary, 40, body));
    m_stack->addWidget(buildFigures());
    outer->addWidget(new DashboardCard(body, this));
    auto* cards = Registry::find<SalesCardsController>();
    connect(cards, &SalesCardsController::profitChanged, this, &ProfitWidget::redraw);
    // The amounts are written with the shop's currency, so a change of shop needs a redraw even if
    // the figures stay the same.
    connect(&Session::instance(), &Session::shopChanged, this, &ProfitWidget::redraw);
    // The signals report later changes only; this call shows what the controller holds already. It
    // has to follow buildFigures(), which makes the labels and the badge.
    redraw();
}

// Must run before the first redraw(), since it fills m_amounts and sets m_badge, m_month and
// m_year. The page has no parent here; the stacked layout adopts it.
QWidget* ProfitWidget::buildFigures()
{
    auto* page = new QWidget();
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(text(QStringLiteral("Profit Summary"), QStringLiteral("font-size:18px; font-weight:700;"), page));
    auto* compare = new QHBoxLayout();
    compare->setSpacing(12);
    compare->addWidget(amountCard(kToday, kToday, true), 1);
    compare->addWidget(amountCard(kYesterday, kYesterday, false), 1);
    m_badge = new ChangeBadge(page);
    compare->addWidget(m_badge);
    column->addLayout(compare, 1);
    auto* periods = new QHBoxLayout();
    periods->setSpacing(12);
    periods->addWidget(periodCard(kMonthly, QStringLiteral("Monthly Profit"), Icons::Kind::Calendar, &m_month), 1);
    periods->addWidget(periodCard(kYearly, QStringLiteral("Yearly Profit"), Icons::Kind::TrendingUp, &m_year), 1);
    column->addLayout(periods, 1);
    return page;
}

// A tile with a label above its amount. The highlighted one gets a light tint of the primary
// colour, the other a white fill with a faint border. The amount starts empty and is registered
// under its period for redraw() to fill.
QWidget* ProfitWidget::amountCard(const QString& label, const QString& period, bool highlighted)
{
    QColor fill = highlighted ? Theme::primary : QColor(Qt::white);
    fill.setAlphaF(highlighted ? 0.1 : 1.0);
    QColor border = highlighted ? Theme::primary : QColor(Qt::black);
    border.setAlphaF(highlighted ? 0.3 : 0.08);
    QFrame* card = tile(this, fill, border);
    auto* column = new QVBoxLayout(card);
    column->setContentsMargins(12, 8, 12, 8);
    column->addWidget(text(label, QStringLiteral("color:rgba(0,0,0,153); font-size:13px;"), card));
    auto* value = text({}, QStringLiteral("font-size:20px; font-weight:700; color:%1;")
                               .arg(highlighted ? Theme::primary.name() : QStringLiteral("black")),
                       card);
    value->setObjectName(QStringLiteral("profitAmount"));
    column->addWidget(value);
    m_amounts.insert(period, value);
    return card;
}

// Like amountCard, with an icon and a subtitle added. The subtitle label is handed back through
// the pointer, so that the caller's member can be filled by redraw().
QWidget* ProfitWidget::periodCard(const QString& period, const QString& label, Icons::Kind icon, QLabel** subtitle)
{
    QColor border(Qt::black);
    border.setAlphaF(0.08);
    QFrame* card = tile(this, Qt::white, border);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(12);
    auto* box = new QLabel(card);
    box->setFixedSize(40, 40);
    box->setAlignment(Qt::AlignCenter);
    box->setPixmap(Icons::pixmap(icon, Theme::primary, 22));
    box->setStyleSheet(QStringLiteral("background:%1; border-radius:10px;").arg(Theme::rgba(Theme::primary, 26)));
    row->addWidget(box);
    auto* column = new QVBoxLayout();
    column->setSpacing(2);
    column->addWidget(text(label, QStringLiteral("color:rgba(0,0,0,153); font-size:13px;"), card));
    auto* value = text({}, QStringLiteral("font-size:18px; font-weight:700;"), card);
    column->addWidget(value);
    m_amounts.insert(period, value);
    *subtitle = text({}, QStringLiteral("color:rgba(0,0,0,120); font-size:12px;"), card);
    column->addWidget(*subtitle);
    row->addLayout(column, 1);
    return card;
}

void ProfitWidget::redraw()
{
    auto* cards = Registry::find<SalesCardsController>();
    const SalesCardFigures::Profit& f = cards->profit();
    if (cards->linesLoading()) {
        // The labels keep their former texts behind the spinner, and the signal for the loaded
        // figures brings the card back here.
        m_stack->setCurrentIndex(0);
        return;
    }
    // Looked up without a null check, because buildFigures() registers all four periods.
    m_amounts.value(kToday)->setText(amount(f.today));
    m_amounts.value(kYesterday)->setText(amount(f.yesterday));
    m_amounts.value(kMonthly)->setText(amount(f.month));
    m_amounts.value(kYearly)->setText(amount(f.year));
    const double change = SalesCardFigures::change(f.today, f.yesterday);
    // The arrow shows the direction, so the text gets the size without a sign: a change of -25 is
    // passed on as 25 with a falling arrow. No change at all counts as up.
    m_badge->set(SalesCardFigures::percentText(std::abs(change)), change >= 0);
    // The month and year are those of the clock at this redraw; they move on with the next one,
    // not at midnight.
    const QDate today = QDate::currentDate();
    m_month->setText(SalesCardFigures::monthText(today));
    m_year->setText(QString::number(today.year()));
    // Shown last, once every label holds its new text.
    m_stack->setCurrentIndex(1);
}

QString ProfitWidget::amountText(const QString& period) const
{
    // A period that isn't registered gives a null label, and so an empty text.
    const QLabel* label = m_amounts.value(period);
    return label ? label->text() : QString();
}

QString ProfitWidget::changeText() const
{
    return m_badge->text();
}

bool ProfitWidget::changeIsUp() const
{
    return m_badge->up();
}

QString ProfitWidget::yearSubtitle() const
{
    return m_year->text();
}

void ProfitWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release and only inside the card, so a press can be called off by dragging away
    // before letting go.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Navigation::push(new ProductLedgerScreen());
    QWidget::mouseReleaseEvent(event);
}
