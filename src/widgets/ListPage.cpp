#include "widgets/ListPage.h"

#include "widgets/DateRangePicker.h"
#include "widgets/EmptyState.h"
#include "widgets/ListWindowModel.h"
#include "widgets/Theme.h"
#include "widgets/UiKit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

// ---- ListRowDelegate -----------------------------------------------------------

ListRowDelegate::ListRowDelegate(QList<ListRowButton> buttons, std::optional<int> rowAction, QObject* parent)
    : ActionDelegate(rowAction, parent)
    , m_buttons(std::move(buttons))
{
}

QList<ActionSpot> ListRowDelegate::spots(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (m_buttons.isEmpty() || index.column() != index.model()->columnCount() - 1)
        return {};
    const QList<QRect> boxes = endIcons(option.rect, int(m_buttons.size()), 32, 8, option.direction);
    QList<ActionSpot> out;
    for (int i = 0; i < m_buttons.size(); ++i)
        out << ActionSpot{boxes.at(i), m_buttons.at(i).action, m_buttons.at(i).tooltip};
    return out;
}

void ListRowDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    p->save();
    p->fillRect(r, Qt::white);
    p->fillRect(QRect(r.left(), r.bottom(), r.width(), 1), QColor(0xEE, 0xEE, 0xEE));
    const QList<ActionSpot> buttons = spots(option, index);
    for (int i = 0; i < buttons.size(); ++i)
        Icons::paint(*p, QRectF(buttons.at(i).rect).adjusted(6, 6, -6, -6), m_buttons.at(i).icon, m_buttons.at(i).color);
    if (buttons.isEmpty()) {
        const QVariant font = index.data(Qt::FontRole);
        const QFont f = font.isValid() ? font.value<QFont>() : pixelFont(14);
        const QVariant fg = index.data(Qt::ForegroundRole);
        const QVariant align = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment logical = align.isValid() ? Qt::Alignment(align.toInt()) : (Qt::AlignLeading | Qt::AlignVCenter);
        const Qt::Alignment shown = QStyle::visualAlignment(option.direction, logical);
        QRect box = r.adjusted(12, 0, -12, 0);
        // Lines of their own (a date over its time), each cut to the width.
        QStringList lines = index.data().toString().split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = elide(f, line, box.width());
        const QString text = lines.join(QLatin1Char('\n'));
        p->setFont(f);
        const QVariant chip = index.data(Qt::BackgroundRole);
        if (chip.isValid()) {
            // A rounded chip around the text, at the text's side of the cell.
            const QFontMetrics fm(f);
            const int w = std::min(box.width(), fm.horizontalAdvance(text) + 16);
            const int h = fm.height() + 4;
            const QRect pill = QStyle::alignedRect(option.direction, logical & Qt::AlignHorizontal_Mask, QSize(w, h), box);
            const QRect placed(pill.left(), r.top() + (r.height() - h) / 2, w, h);
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(Qt::NoPen);
            p->setBrush(chip.value<QColor>());
            p->drawRoundedRect(placed, 10, 10);
            box = placed;
        }
        p->setPen(fg.isValid() ? fg.value<QColor>() : Theme::darkText);
        p->drawText(box, int(chip.isValid() ? Qt::AlignCenter : shown), text);
    }
    p->restore();
}

// ---- ListPage ------------------------------------------------------------------

ListPage::ListPage(ListWindowModel* model, Texts texts, Shape shape, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_texts(std::move(texts))
{
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);

    QWidget* band = UiKit::headerBand(m_header);
    auto* title = new QLabel(m_texts.title);
    title->setObjectName(QStringLiteral("screenTitle"));
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600; color: black;"));
    m_header->addWidget(title);
    m_header->addStretch(1);
    if (shape.period) {
        m_periodButton = UiKit::outlinedButton(QStringLiteral("Select Date Range"), Icons::Kind::Calendar);
        m_periodButton->setObjectName(QStringLiteral("periodButton"));
        connect(m_periodButton, &QPushButton::clicked, this, [this] {
            const QDate today = QDate::currentDate();
            const auto chosen = DateRangePicker::ask(this, m_period ? m_period->first : today, m_period ? m_period->second : today);
            if (chosen)
                setPeriod(std::minmax(chosen->first, chosen->second));
        });
        m_header->addWidget(m_periodButton);
    }
    m_search = UiKit::searchField(m_texts.searchHint, 300);
    m_search->setObjectName(QStringLiteral("searchField"));
    connect(m_search, &QLineEdit::textChanged, m_model, &ListWindowModel::setSearch);
    m_header->addWidget(m_search);
    m_column->addWidget(band);

    m_body = new QStackedWidget(this);
    m_empty = new EmptyState(m_texts.emptyIcon, m_texts.emptyLine, m_texts.emptyHint);
    m_body->addWidget(m_empty);
    m_body->addWidget(buildNoMatch());
    m_table = new ShareTableView(shape.shares, shape.rowHeight);
    m_table->setObjectName(QStringLiteral("listTable"));
    m_table->setModel(m_model);
    auto* delegate = new ListRowDelegate(std::move(shape.buttons), shape.rowAction, m_table);
    m_table->setItemDelegate(delegate);
    // The row's key is taken at the click; the action is reported once the
    // click has been handled, since it may change the list under the view.
    connect(delegate, &ActionDelegate::triggered, this, [this](int row, int action) {
        const QVariant key = m_model->keyAt(row);
        if (key.isValid())
            QMetaObject::invokeMethod(this, [this, key, action] { emit actionTriggered(key, action); }, Qt::QueuedConnection);
    });
    auto* host = new QWidget;
    auto* h = new QVBoxLayout(host);
    h->setContentsMargins(24, 16, 24, 16);
    h->addWidget(m_table);
    m_body->addWidget(host);
    m_row = new QHBoxLayout;
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_body, 1);
    m_column->addLayout(m_row, 1);

    connect(m_model, &ListWindowModel::refreshed, this, &ListPage::showBody);
    showBody();
}

QWidget* ListPage::buildNoMatch()
{
    return EmptyState::noMatch(m_texts.noMatch, [this] {
        m_search->clear();
        if (m_period)
            setPeriod(std::nullopt);
    });
}

void ListPage::insertAboveList(QWidget* w)
{
    m_column->insertWidget(m_column->count() - 1, w);
}

void ListPage::insertBesideList(QWidget* w)
{
    m_row->insertWidget(m_row->count() - 1, w);
}

void ListPage::setPeriod(std::optional<std::pair<QDate, QDate>> period)
{
    m_period = period;
    if (m_periodButton) {
        const QString format = QStringLiteral("MM-dd-yyyy");
        m_periodButton->setText(m_period ? m_period->first.toString(format) + QStringLiteral(" - ")
                                               + m_period->second.toString(format)
                                         : QStringLiteral("Select Date Range"));
    }
    emit periodChanged();
}

void ListPage::showBody()
{
    // Without a "no match" text a narrowed list shows its empty table.
    const bool narrowed = !m_search->text().trimmed().isEmpty() || m_period.has_value();
    m_body->setCurrentIndex(m_model->rowCount() > 0 ? 2 : !narrowed ? 0 : m_texts.noMatch.isEmpty() ? 2 : 1);
}

QString ListPage::bodyShown() const
{
    static const char* names[] = {"empty", "noMatch", "table"};
    return QString::fromLatin1(names[qBound(0, m_body->currentIndex(), 2)]);
}
