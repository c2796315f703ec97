/*
 * Builds the home page in two parts: a top with the header and quick actions, and a body that is
 * thrown away and made anew when the lock changes, another period is chosen, or the shop record
 * changes while locked. rebuildBody is the one way to replace the body; it hands the work to
 * FirstFrame, and the lock state at the moment of building picks the locked panel or the cards.
 * The buttons and the Shift shortcuts lead to the same two methods, which check the user's role
 * before they push a page.
 */
#include "shell/home/DashboardContent.h"

#include "shell/home/SyncDashboard.h"
#include "i18n/I18n.h"
#include "core/FirstFrame.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "shell/ShellHooks.h"
#include "shell/home/SecureLockController.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"
#include "widgets/Theme.h"
#include "widgets/HomeCards.h"
#include "shell/home/SecureLockWidget.h"
#include "shell/home/StatusWidgets.h"
#include "widgets/Icons.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The physical S and P keys, whatever the keyboard layout (an Arabic or Pashto
// layout gives other characters for them).
enum class Letter { None, S, P };
// The key code is tried first, so a layout that gives the letter S or P is settled by it. The scan
// code is the fallback for layouts that give another character, and on platforms other than those
// named here there is no fallback.
Letter physicalLetter(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_S)
        return Letter::S;
    if (event->key() == Qt::Key_P)
        return Letter::P;
    const QString platform = QGuiApplication::platformName();
    const quint32 code = event->nativeScanCode();
    if (platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"))) {
        if (code == 39) // evdev KEY_S + 8
            return Letter::S;
        if (code == 33) // evdev KEY_P + 8
            return Letter::P;
    } else if (platform == QLatin1String("windows")) {
        // Windows reports the same numbers without the 8 that is added above: 0x1F is 31 for S,
        // and 0x19 is 25 for P.
        if (code == 0x1F)
            return Letter::S;
        if (code == 0x19)
            return Letter::P;
    }
    return Letter::None;
}

// A button drawn by hand: a tinted rounded box, an icon and two lines of text. It takes no focus,
// so a click leaves the keyboard with the page and the Shift shortcuts go on working.
class QuickActionButton : public QAbstractButton {
public:
    QuickActionButton(Icons::Kind icon, const QString& title, const QString& subtitle, const QColor& color,
                      QWidget* parent)
        : QAbstractButton(parent)
        , m_icon(icon)
        , m_subtitle(subtitle)
        , m_color(color)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        // The wider of the two lines sets the width: with a title of 90 pixels and a subtitle of
        // 50 it is 16 + 24 + 8 + 90 + 16 = 154. paintEvent places things by the same numbers, so
        // the two must change together.
        const int w = qMax(titleMetrics().horizontalAdvance(text()), subMetrics().horizontalAdvance(m_subtitle));
        return {16 + 24 + 8 + w + 16, 12 + titleMetrics().height() + subMetrics().height() + 12};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = m_color;
        // A disabled button keeps its own colour in the box and border, only fainter, while its
        // icon and title turn to the hint colour.
        fill.setAlphaF(isEnabled() ? 0.1 : 0.04);
        QColor border = m_color;
        border.setAlphaF(isEnabled() ? 0.3 : 0.12);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // Moved half a pixel inwards, so that the 1-pixel pen, which is centred on the outline,
        // stays inside the widget and isn't cut off at the edge.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
        // visualRect mirrors the box in a right-to-left layout: in a button 154 wide the icon's
        // left edge goes from 16 to 154 - 16 - 24 = 114.
        const QRect icon = QStyle::visualRect(layoutDirection(), rect(), QRect(16, (height() - 24) / 2, 24, 24));
        Icons::paint(p, icon, m_icon, isEnabled() ? m_color : Theme::hint);
        // The text starts at 48, which is 16 + 24 + 8, and the 64 taken off the width adds the 16
        // on the far side. Both lines share this box, the title at its top and the subtitle at its
        // bottom.
        const QRect text = QStyle::visualRect(layoutDirection(), rect(), QRect(48, 12, width() - 64, height() - 24));
        const Qt::Alignment side = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft);
        p.setFont(titleFont());
        p.setPen(isEnabled() ? Qt::black : Theme::hint);
        p.drawText(text, Qt::AlignTop | side, this->text());
        p.setFont(subFont());
        p.setPen(QColor(0, 0, 0, 153));
        p.drawText(text, Qt::AlignBottom | side, m_subtitle);
    }

private:
    QFont titleFont() const
    {
        QFont f = font();
        f.setBold(true);
        return f;
    }
    QFont subFont() const
    {
        QFont f = font();
        f.setPixelSize(12);
        return f;
    }
    QFontMetrics titleMetrics() const { return QFontMetrics(titleFont()); }
    QFontMetrics subMetrics() const { return QFontMetrics(subFont()); }

    Icons::Kind m_icon;
    QString m_subtitle;
    QColor m_color;
};

// Cells of one width-to-height ratio in a fixed number of columns; the grid
// takes the height of its rows.
class AspectGrid : public QWidget {
public:
    AspectGrid(int columns, qreal ratio, int spacing, QWidget* parent)
        : QWidget(parent)
        , m_columns(columns)
        , m_ratio(ratio)
        , m_spacing(spacing)
    {
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    void addCell(QWidget* cell)
    {
        // Placing is left to resizeEvent, so a cell added once the grid has its size stays
        // unplaced until the next resize.
        cell->setParent(this);
        m_cells << cell;
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override
    {
        // A part-filled last row counts in full: 4 cells in 3 columns make 2 rows. With 3 cells, a
        // width of 900, spacing 16 and ratio 1.1, a cell is 868 / 3 = 289 wide and int(289 / 1.1)
        // = 262 high, and as a single row has no gap the grid is 262 high.
        const int rows = int(std::ceil(qreal(m_cells.size()) / m_columns));
        return rows * cellHeight(w) + qMax(0, rows - 1) * m_spacing;
    }
    QSize sizeHint() const override { return {900, heightForWidth(900)}; }
    QSize minimumSizeHint() const override { return {300, heightForWidth(300)}; }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        const int cw = cellWidth(width());
        const int ch = cellHeight(width());
        for (int i = 0; i < m_cells.size(); ++i) {
            // Cells fill row by row: in 3 columns, index 4 lands in column 1 of row 1, both
            // counted from zero. visualRect then mirrors the columns, so in a right-to-left layout
            // the first cell sits on the right.
            const QRect cell((i % m_columns) * (cw + m_spacing), (i / m_columns) * (ch + m_spacing), cw, ch);
            m_cells[i]->setGeometry(QStyle::visualRect(layoutDirection(), rect(), cell));
        }
    }

private:
    // The integer division drops the remainder: at a width of 900 the three columns take 3 * 289 +
    // 32 = 899, and one pixel at the far side stays empty.
    int cellWidth(int w) const { return (w - (m_columns - 1) * m_spacing) / m_columns; }
    int cellHeight(int w) const { return int(cellWidth(w) / m_ratio); }

    QList<QWidget*> m_cells;
    int m_columns;
    qreal m_ratio;
    int m_spacing;
};

int windowHeight(const QWidget* w)
{
    // Card heights are shares of this value. A window of 200 or less is treated as having no
    // usable height yet, and 800 is taken instead.
    const int h = w->window()->height();
    return h > 200 ? h : 800;
}

// A page pushed over the shell, with a bar to go back.
QWidget* pushedPage(QWidget* content)
{
    // Made without a parent: the stack that the page is pushed onto becomes its owner. The layout
    // in turn makes content a child of the page, so the two are deleted together.
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("pushedPage"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(page);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("backButton"));
    back->setIcon(Icons::icon(Icons::Kind::Back, Qt::black));
    back->setToolTip(I18n::text(QStringLiteral("back")));
    back->setAutoRaise(true);
    // The page is the context object, so the connection ends with it.
    QObject::connect(back, &QToolButton::clicked, page, [] { Navigation::pop(); });
    row->addWidget(back);
    row->addStretch(1);
    column->addWidget(bar);
    column->addWidget(content, 1);
    return page;
}

} // namespace

// SecureLockController has to be in the registry before this page is made, as the connection below
// and every rebuild of the body use it.
DashboardContent::DashboardContent(QWidget* parent)
    : QWidget(parent)
    , m_lock(Registry::find<SecureLockController>())
{
    setObjectName(QStringLiteral("dashboardContent"));
    setFocusPolicy(Qt::StrongFocus);
    m_layout = new QVBoxLayout(this);
    // Done before the connections, so that the layout and the welcome label exist by the time a
    // signal arrives.
    build();
    connect(m_lock, &SecureLockController::lockChanged, this, [this] { rebuildBody(); });
    connect(&Session::instance(), &Session::changed, this, &DashboardContent::refreshWelcome);
    // The locked panel follows the business record.
    connect(&Session::instance(), &Session::shopChanged, this, [this] {
        // Of the two bodies, the locked panel is the one that reads the shop's name here, so an
        // open dashboard is left as it is.
        if (m_lockedView)
            rebuildBody();
    });
    // Opening the page sends pending users and refreshes the cash in hand.
    HomeCards::pageOpened();
}

QStringList DashboardContent::periodOptions()
{
    // Each word serves twice: it is the value handed to the cards and, in lower case, the
    // translation key for the selector. A changed word needs a matching key.
    return {QStringLiteral("Yearly"), QStringLiteral("Monthly"), QStringLiteral("Today")};
}

void DashboardContent::setSelectedPeriod(const QString& period)
{
    // An empty period or the one already shown causes no rebuild.
    if (period.isEmpty() || period == m_period)
        return;
    m_period = period;
    // The cards take their period when they are created, so a new period means a new body,
    // selector included.
    rebuildBody();
}

bool DashboardContent::canOpenInvoices()
{
    // One of the three roles is enough. The buttons take this answer once, when the top is built,
    // while the two navigation methods ask again at each call.
    const Session& session = Session::instance();
    return session.hasRole(QLatin1String("admin")) || session.hasRole(QLatin1String("manager"))
        || session.hasRole(QLatin1String("seller"));
}

void DashboardContent::navigateToNewSale()
{
    // The shortcut comes here without passing the button, so the role has to be checked here as
    // well. Without a window to push onto, nothing happens.
    if (Navigation::window() && canOpenInvoices())
        Navigation::push(pushedPage(ScreenTable::create(ScreenTable::SaleInvoice)));
}

void DashboardContent::navigateToNewPurchase()
{
    if (Navigation::window() && canOpenInvoices())
        Navigation::push(pushedPage(ScreenTable::create(ScreenTable::PurchaseInvoice)));
}

void DashboardContent::openSyncDialog()
{
    // A new content each time, so every entry starts idle.
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("syncDialog"));
    // open returns at once, so no code here is left waiting to delete the dialog; closing it does
    // that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(I18n::text(QStringLiteral("data_sync")));
    dialog->setStyleSheet(QStringLiteral("QDialog#syncDialog { background:white; border-radius:16px; }"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new SyncDashboard(dialog));
    dialog->open();
}

void DashboardContent::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers others = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Shift must be held without Ctrl, Alt or Meta, so Ctrl+Shift+S goes on to the base class.
    // Repeats are turned away too, or holding the keys down could push one page after another.
    if (event->isAutoRepeat() || !(event->modifiers() & Qt::ShiftModifier) || (event->modifiers() & others)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (physicalLetter(event)) {
    case Letter::S:
        navigateToNewSale();
        break;
    case Letter::P:
        navigateToNewPurchase();
        break;
    case Letter::None:
        // The base class ignores the event, which lets the parent widget have it; returning here
        // keeps it from being accepted below.
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even when the role allowed no page, so the shortcut doesn't travel on to a parent.
    event->accept();
}

void DashboardContent::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Key events arrive only while the page or something inside it has the focus, so the page
    // takes it whenever it is shown; otherwise the shortcuts could be dead until a click.
    setFocus(Qt::OtherFocusReason);
}

void DashboardContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The width of the whole window decides, not that of this widget: 1201 gives side margins of
    // 24, while 1200 still gives 16.
    const int side = window()->width() > 1200 ? 24 : 16;
    m_layout->setContentsMargins(side, 16, side, 16);
}

void DashboardContent::build()
{
    m_layout->setContentsMargins(16, 16, 16, 16);
    m_layout->setSpacing(24);
    // There is no top on the first call. On a further call the old one leaves the layout before
    // the new one goes in at index 0.
    if (m_top) {
        m_layout->removeWidget(m_top);
        m_top->deleteLater();
    }
    // Assigned before the two builders run, because they take m_top as the parent of what they
    // make.
    m_top = new QWidget(this);
    auto* top = new QVBoxLayout(m_top);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(24);
    top->addWidget(buildHeader());
    top->addWidget(buildQuickActions());
    // Index 0 keeps the top above a body that is already in the layout; rebuildBody appends its
    // body at the end.
    m_layout->insertWidget(0, m_top);
    rebuildBody();
}

void DashboardContent::rebuildBody()
{
    // After a sign-in the body (the cards and charts) is made once the
    // dashboard has been drawn; of the asks made meanwhile, the last.
    const quint64 asked = ++m_bodyAsked;
    FirstFrame::later(this, [this, asked] {
        // Example: two asks made before the first one runs get the numbers 5 and 6. When they run,
        // m_bodyAsked is 6, so number 5 returns and number 6 builds the body.
        if (asked != m_bodyAsked)
            return;
        if (m_body) {
            m_layout->removeWidget(m_body);
            // The old body stays alive until control is back in the event loop, which matters when
            // a signal of its own period selector led here.
            m_body->deleteLater();
        }
        // Read when the body is built, not when it was asked for, so a lock that changed in
        // between is respected and showsLockedView tells what is really on the page.
        m_lockedView = m_lock->isLocked();
        m_body = m_lockedView ? buildLockedPanel() : buildUnlockedBody();
        m_layout->addWidget(m_body, 1);
    });
}

QWidget* DashboardContent::buildHeader()
{
    auto* header = new QWidget(m_top);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_welcome = new QLabel(header);
    m_welcome->setObjectName(QStringLiteral("welcomeText"));
    m_welcome->setStyleSheet(QStringLiteral("font-size:24px; font-weight:700;"));
    m_welcome->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the page watches the label's events in eventFilter.
    m_welcome->installEventFilter(this);
    refreshWelcome();
    row->addWidget(m_welcome);
    row->addStretch(1);
    auto* sync = new QToolButton(header);
    sync->setObjectName(QStringLiteral("syncButton"));
    sync->setIcon(Icons::icon(Icons::Kind::Sync, Theme::accent));
    sync->setIconSize(QSize(24, 24));
    sync->setAutoRaise(true);
    sync->setToolTip(I18n::text(QStringLiteral("sync")));
    connect(sync, &QToolButton::clicked, this, &DashboardContent::openSyncDialog);
    row->addWidget(sync);
    row->addWidget(new SecureLockWidget(header));
    row->addWidget(new OnlineStatusWidget(header));
    row->addWidget(new RollingTimeWidget(header));
    return header;
}

bool DashboardContent::eventFilter(QObject* watched, QEvent* event)
{
    // A tap on the welcome line renews the sign-in tokens, silently.
    if (watched == m_welcome && event->type() == QEvent::MouseButtonRelease)
        ShellHooks::run(ShellHooks::hooks().renewSignIn);
    // The release is passed on, not consumed, so the label still handles it as usual.
    return QWidget::eventFilter(watched, event);
}

void DashboardContent::refreshWelcome()
{
    if (!m_welcome)
        return;
    const auto& user = Session::instance().current();
    // With nobody signed in, the translated word for a guest takes the place of the name.
    const QString name = user ? user->name : I18n::text(QStringLiteral("guest"));
    m_welcome->setText(I18n::text(QStringLiteral("welcome_back")) + QLatin1Char(' ') + name);
}

QWidget* DashboardContent::buildQuickActions()
{
    auto* scroll = new QScrollArea(m_top);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* strip = new QWidget(scroll);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    const bool allowed = canOpenInvoices();
    auto* sale = new QuickActionButton(Icons::Kind::Bolt, I18n::text(QStringLiteral("new_sale")),
                                       I18n::text(QStringLiteral("shift_s")), QColor(0x4C, 0xAF, 0x50), strip);
    sale->setObjectName(QStringLiteral("newSaleButton"));
    auto* purchase = new QuickActionButton(Icons::Kind::Bolt, I18n::text(QStringLiteral("new_purchase")),
                                           I18n::text(QStringLiteral("shift_p")), QColor(0x21, 0x96, 0xF3), strip);
    purchase->setObjectName(QStringLiteral("newPurchaseButton"));
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(sale), static_cast<QAbstractButton*>(purchase)}) {
        b->setEnabled(allowed);
        row->addWidget(b);
    }
    row->addStretch(1);
    connect(sale, &QAbstractButton::clicked, this, &DashboardContent::navigateToNewSale);
    connect(purchase, &QAbstractButton::clicked, this, &DashboardContent::navigateToNewPurchase);
    scroll->setWidget(strip);
    // Measured after both buttons are in the row, since the hint comes from them. The vertical bar
    // is switched off, so an area lower than the strip would cut the buttons with no way to reach
    // the rest.
    scroll->setFixedHeight(strip->sizeHint().height() + 4);
    return scroll;
}

QWidget* DashboardContent::buildLockedPanel()
{
    auto* area = new QWidget(this);
    area->setObjectName(QStringLiteral("lockedView"));
    auto* outer = new QVBoxLayout(area);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(area);
    panel->setObjectName(QStringLiteral("lockedPanel"));
    panel->setMaximumWidth(400);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(4);
    column->addStretch(1);
    const QString shopName = Session::instance().shop().name;
    // Without a shop name both the heading and the coloured bar under it are left out, and the
    // brand line stands alone.
    if (!shopName.isEmpty()) {
        auto* name = new QLabel(shopName, panel);
        name->setObjectName(QStringLiteral("shopName"));
        name->setAlignment(Qt::AlignCenter);
        name->setStyleSheet(QStringLiteral("font-size:24px; font-weight:600;"));
        column->addWidget(name);
        auto* bar = new QFrame(panel);
        bar->setFixedSize(120, 2);
        bar->setStyleSheet(QStringLiteral("background:qlineargradient(x1:0, y1:0, x2:1, y2:0,"
                                          " stop:0 rgba(95,168,0,204), stop:1 rgba(5,131,0,204));"
                                          " border-radius:1px;"));
        column->addWidget(bar, 0, Qt::AlignHCenter);
        column->addSpacing(12);
    }
    // The year is read when the panel is built, so a panel left open over New Year shows the old
    // one until the next rebuild.
    auto* brand = new QLabel(QStringLiteral("DirudirEVU ") + QString::number(QDate::currentDate().year()), panel);
    brand->setObjectName(QStringLiteral("brandLine"));
    brand->setAlignment(Qt::AlignCenter);
    brand->setStyleSheet(QStringLiteral("color:rgba(0,0,0,140);"));
    column->addWidget(brand);
    column->addStretch(1);
    outer->addWidget(panel, 1, Qt::AlignCenter);
    return area;
}

QWidget* DashboardContent::buildUnlockedBody()
{
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("unlockedView"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(24);

    // The ratio is width to height, so 1.1 makes each cell a little wider than it is high. Three
    // cells in three columns make one row.
    auto* grid = new AspectGrid(3, 1.1, 16, content);
    for (HomeCards::Slot s : {HomeCards::Slot::BankBalance, HomeCards::Slot::Sales, HomeCards::Slot::Purchases})
        grid->addCell(HomeCards::create(s, m_period));
    column->addWidget(grid);

    // Read once per build: later resizing leaves these heights alone until the body is made again.
    // A window 1000 high gives 480 for the profit card, 450 for the cash card and 670 for the
    // chart places.
    const int h = windowHeight(this);
    auto* overview = new QHBoxLayout;
    overview->setSpacing(16);
    QWidget* profit = HomeCards::create(HomeCards::Slot::Profit, m_period);
    profit->setFixedHeight(int(h * 0.48));
    QWidget* cash = HomeCards::create(HomeCards::Slot::Cash, m_period);
    cash->setFixedHeight(int(h * 0.45));
    overview->addWidget(profit, 2, Qt::AlignTop);
    overview->addWidget(cash, 1, Qt::AlignTop);
    column->addLayout(overview);

    auto* selectorRow = new QHBoxLayout;
    auto* period = new QComboBox(content);
    period->setObjectName(QStringLiteral("periodSelector"));
    // Shown in the language in force; the period itself stays the English word.
    for (const QString& option : periodOptions())
        period->addItem(I18n::text(option.toLower()), option);
    period->setCurrentIndex(int(periodOptions().indexOf(m_period)));
    period->setStyleSheet(QStringLiteral("QComboBox { background:#F4F8FF; border:none; border-radius:8px;"
                                         " padding:4px 12px; } QComboBox::drop-down { border:none; width:20px; }"));
    // Connected last, because adding items and choosing the current one emit this signal too. With
    // "Today" selected, the first item added would otherwise set the period back to "Yearly" in
    // the middle of the build. The handler reads the item's data, not its translated text.
    connect(period, &QComboBox::currentIndexChanged, this,
            [this, period](int index) { setSelectedPeriod(period->itemData(index).toString()); });
    selectorRow->addWidget(period);
    selectorRow->addStretch(1);
    column->addLayout(selectorRow);

    // The charts lie below the cards: each is made a turn later in a place
    // kept for it, so that coming home holds the window for the cards above
    // only (after a sign-in, once the dashboard has been drawn).
    auto* charts = new QHBoxLayout;
    charts->setSpacing(16);
    // Makes an empty holder with a layout of its own. The chart joins that layout later, and the
    // height set on the holder below keeps the rest of the page from jumping when it does.
    const auto place = [content](int stretch, QHBoxLayout* row) {
        auto* slot = new QWidget(content);
        auto* inside = new QVBoxLayout(slot);
        inside->setContentsMargins(0, 0, 0, 0);
        row->addWidget(slot, stretch);
        return slot;
    };
    QWidget* barsPlace = place(2, charts);
    QWidget* piePlace = place(1, charts);
    barsPlace->setMinimumHeight(int(h * 0.67));
    piePlace->setFixedHeight(int(h * 0.67));
    // Copied by value, so a chart made later shows the period its body was built for, whatever
    // m_period is by then.
    const QString shownPeriod = m_period;
    for (auto [slot, card] : {std::pair{barsPlace, HomeCards::Slot::TransactionsChart}, std::pair{piePlace, HomeCards::Slot::SalesChart}})
        QTimer::singleShot(0, slot, [slot = slot, card = card, shownPeriod] {
            // The holder is the context object of the timer: if the body is deleted before the
            // timer fires, the call is dropped, and no chart is made for a place that is gone.
            FirstFrame::later(slot, [slot, card, shownPeriod] {
                slot->layout()->addWidget(HomeCards::create(card, shownPeriod));
            });
        });
    column->addLayout(charts);
    column->addStretch(1);

    scroll->setWidget(content);
    return scroll;
}
