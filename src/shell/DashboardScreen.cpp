/*
 * Puts the collapsible side menu beside a content area that holds one page. The entry list is
 * fixed at construction from the session's roles, and an entry's position in it ties rows, clicks
 * and the open submenu together. A click changes m_expanded or m_selected, swaps the page through
 * showScreen when a screen was chosen, and then rebuilds the rows, which are thrown away and drawn
 * anew from that state. Collapsing and a language change take the same rebuild path. showScreen
 * does not redraw the menu itself, so its callers look after the highlight.
 */
#include "shell/DashboardScreen.h"

#include "core/AppPaths.h"
#include "net/ConnectivityController.h"
#include "i18n/I18n.h"
#include "core/Registry.h"
#include "core/Session.h"
#include "shell/ShellHooks.h"
#include "widgets/Navigation.h"
#include "widgets/ScreenTable.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSettings>
#include <QStyle>
#include <QToolButton>
#include <QVariantAnimation>

namespace {

constexpr int kExpandedWidth = 280;
// The side column has 8 px margins left and right, so a collapsed row is 80 - 16 = 64 px wide, the
// width sizeHint gives.
constexpr int kCollapsedWidth = 80;
const QColor kMenuBackground(0x26, 0x32, 0x38);
const QColor kSelected(0x37, 0x47, 0x4F);
const QColor kSubSelected(0x45, 0x5A, 0x64);

using K = Icons::Kind;

// A row of the side menu: icon, title (hidden when collapsed) and, for a
// submenu, the open/closed arrow.
class MenuRow : public QAbstractButton {
public:
    // The title is stored as the button text even though it is not always painted, because
    // configure also takes the tooltip from it.
    MenuRow(K icon, const QString& title, QWidget* parent)
        : QAbstractButton(parent)
        , m_icon(icon)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    // Sets the whole drawing state in one go and must run before the row is shown in earnest,
    // since the constructor sets only icon and title. The height follows the font: 15 px gives a
    // 45 px row, 14 px gives 44.
    void configure(bool selected, const QColor& highlight, bool collapsed, int indent, int iconSize, int fontPx,
                   std::optional<bool> arrowOpen)
    {
        m_selected = selected;
        m_highlight = highlight;
        m_collapsed = collapsed;
        m_indent = indent;
        m_iconSize = iconSize;
        m_fontPx = fontPx;
        m_arrow = arrowOpen;
        // A collapsed row paints no title, so the tooltip is where the user can still read it.
        // Widening the menu clears it again.
        setToolTip(collapsed ? text() : QString());
        setFixedHeight(fontPx + 30);
        update();
    }
    bool isSelectedRow() const { return m_selected; }
    QSize sizeHint() const override { return {kCollapsedWidth - 16, m_fontPx + 30}; }

protected:
    // Positions are worked out as if reading left to right and then mirrored by visualRect, so one
    // set of sums serves both directions.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(m_highlight);
            p.drawRoundedRect(rect(), 8, 8);
        }
        QColor fg = Qt::white;
        if (!m_selected)
            fg.setAlphaF(0.7);
        // In a 64 px collapsed row a 24 px icon starts at (64 - 24) / 2 = 20. Otherwise it starts
        // at 16 plus the indent, which is 40 for a submenu row indented by 24.
        const int iconX = m_collapsed ? (width() - m_iconSize) / 2 : 16 + m_indent;
        const QRect iconBox = QStyle::visualRect(layoutDirection(), rect(),
                                                 QRect(iconX, (height() - m_iconSize) / 2, m_iconSize, m_iconSize));
        Icons::paint(p, iconBox, m_icon, fg);
        if (m_collapsed)
            return;
        const int textX = iconX + m_iconSize + 16;
        // The arrow is 20 px wide and starts 28 px from the far edge, so reserving 32 leaves 4 px
        // between it and the title. A top-level row 264 px wide has its text at 16 + 24 + 16 = 56
        // and 264 - 56 - 32 = 176 px for it.
        const int arrowRoom = m_arrow ? 32 : 8;
        const QRect textBox =
            QStyle::visualRect(layoutDirection(), rect(), QRect(textX, 0, width() - textX - arrowRoom, height()));
        QFont f = font();
        f.setPixelSize(m_fontPx);
        p.setFont(f);
        p.setPen(fg);
        // Absolute: the painter would mirror a plain right alignment back to the left, away from the icon.
        const Qt::Alignment side = QStyle::visualAlignment(layoutDirection(), Qt::AlignLeft);
        p.drawText(textBox, Qt::AlignVCenter | side, QFontMetrics(f).elidedText(text(), Qt::ElideRight, textBox.width()));
        if (m_arrow) {
            const QRect arrowBox = QStyle::visualRect(layoutDirection(), rect(),
                                                      QRect(width() - 28, (height() - 20) / 2, 20, 20));
            Icons::paint(p, arrowBox, *m_arrow ? K::ExpandLess : K::ExpandMore, fg);
        }
    }

private:
    K m_icon;
    bool m_selected = false;
    QColor m_highlight;
    bool m_collapsed = false;
    int m_indent = 0;
    int m_iconSize = 24;
    int m_fontPx = 15;
    // Three states: empty draws no arrow, false the closed one, true the open one.
    std::optional<bool> m_arrow;
};

QToolButton* headerButton(K icon, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(Icons::icon(icon, Qt::white));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// Scales the picture until it covers the whole square, then crops what sticks out and rounds the
// corners. The uncovered corners stay transparent.
QPixmap roundedCover(const QPixmap& source, int side, int radius)
{
    const QPixmap scaled = source.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap out(side, side);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
    p.setClipPath(clip);
    // The offset is zero or negative, which centres the crop: a 200x100 picture with side 100
    // stays 200 wide and is drawn from x = -50.
    p.drawPixmap((side - scaled.width()) / 2, (side - scaled.height()) / 2, scaled);
    return out;
}

} // namespace

// Entries hold translation keys, not translated text, so the list outlives a language change.
// Roles are read at the time of the call; the constructor calls this once, so a later role change
// does not reach an open dashboard.
QList<MenuEntry> DashboardScreen::buildMenu()
{
    QList<MenuEntry> menu {{QStringLiteral("dashboard"), K::Dashboard, ScreenTable::Home, {}}};
    const Session& session = Session::instance();
    const bool admin = session.hasRole(QLatin1String("admin"));
    const bool manager = session.hasRole(QLatin1String("manager"));
    if (admin || manager || session.hasRole(QLatin1String("seller"))) {
        // A parent of a submenu has no screen of its own and carries -1; handleMenuSelection tests
        // hasSubmenu first, so that value is not passed on as a screen.
        menu << MenuEntry {QStringLiteral("invoices"), K::Receipt, -1,
                           {{QStringLiteral("sale_invoice"), K::Sell, ScreenTable::SaleInvoice, {}},
                            {QStringLiteral("purchase_invoice"), K::Cart, ScreenTable::PurchaseInvoice, {}},
                            {QStringLiteral("all_sales"), K::Cart, ScreenTable::AllSales, {}},
                            {QStringLiteral("all_sale_returns"), K::Scale, ScreenTable::SaleReturns, {}},
                            {QStringLiteral("all_purchases"), K::Sell, ScreenTable::AllPurchases, {}},
                            {QStringLiteral("all_purchase_returns"), K::Sell, ScreenTable::PurchaseReturns, {}}}};
    }
    // A seller who is neither admin nor manager stops here with two entries, dashboard and
    // invoices; a user with none of the three roles has the dashboard alone.
    if (!admin && !manager)
        return menu;
    menu << MenuEntry {QStringLiteral("suppliers"), K::Store, ScreenTable::Suppliers, {}}
         << MenuEntry {QStringLiteral("customers"), K::People, ScreenTable::Customers, {}}
         << MenuEntry {QStringLiteral("banks"), K::Bank, ScreenTable::Banks, {}}
         << MenuEntry {QStringLiteral("products"), K::Product, ScreenTable::Products, {}}
         << MenuEntry {QStringLiteral("transactions"), K::Swap, ScreenTable::Transactions, {}}
         << MenuEntry {QStringLiteral("settings"), K::Settings, -1,
                       {{QStringLiteral("general_settings"), K::SettingsApps, ScreenTable::GeneralSettings, {}},
                        {QStringLiteral("business_settings"), K::StoreMall, ScreenTable::BusinessSettings, {}}}}
         << MenuEntry {QStringLiteral("expenses"), K::MoneyOff, ScreenTable::Expenses, {}}
         << MenuEntry {QStringLiteral("employees"), K::MoneyOff, ScreenTable::Employees, {}}
         << MenuEntry {QStringLiteral("unit"), K::Attribution, ScreenTable::Units, {}}
         << MenuEntry {QStringLiteral("cash_flow"), K::Attribution, ScreenTable::CashFlow, {}};
    return menu;
}

DashboardScreen::DashboardScreen(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardScreen"));
    // The online flag stays current while anyone is signed in.
    Registry::find<ConnectivityController>();
    // The areas' start-up work of the shell (the user's data loads, not awaited).
    ShellHooks::run(ShellHooks::hooks().dashboardOpened);
    ScreenTable::prepareAll();
    // Needed before buildSideMenu, which already draws the rows from m_menu.
    m_menu = buildMenu();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    buildSideMenu();
    row->addWidget(m_side);
    auto* contentArea = new QWidget(this);
    contentArea->setObjectName(QStringLiteral("contentArea"));
    m_content = new QVBoxLayout(contentArea);
    m_content->setContentsMargins(0, 0, 0, 0);
    row->addWidget(contentArea, 1);
    // Comes after m_content is set, as the page goes into that layout. The first call builds a
    // page even if Home equals the starting m_selected, because m_page is still null.
    showScreen(ScreenTable::Home);

    // buildSideMenu has drawn the logo once; from here on it follows changes to the shop record.
    connect(&Session::instance(), &Session::shopChanged, this, &DashboardScreen::refreshLogo);
}

// Builds the fixed parts of the menu once: header, scrolling rows, logout row and footer. Only the
// contents of m_rowsLayout are replaced later.
void DashboardScreen::buildSideMenu()
{
    m_side = new QFrame(this);
    m_side->setObjectName(QStringLiteral("sideMenu"));
    m_side->setFixedWidth(kExpandedWidth);
    // The id selector keeps the background on the frame itself instead of passing it to every
    // child widget.
    m_side->setStyleSheet(QStringLiteral("#sideMenu { background:%1; }").arg(kMenuBackground.name()));
    auto* column = new QVBoxLayout(m_side);
    column->setContentsMargins(8, 20, 8, 12);
    column->setSpacing(0);

    m_header = new QWidget(m_side);
    auto* header = new QHBoxLayout(m_header);
    header->setContentsMargins(8, 0, 8, 0);
    m_logo = new QLabel(m_header);
    m_logo->setObjectName(QStringLiteral("shopLogo"));
    // Both buttons and the logo live in the header all the time; rebuildMenuRows shows the set
    // that fits the current width.
    m_expandButton = headerButton(K::Menu, QStringLiteral("expandButton"), m_header);
    m_collapseButton = headerButton(K::Back, QStringLiteral("collapseButton"), m_header);
    header->addWidget(m_expandButton, 0, Qt::AlignCenter);
    header->addWidget(m_logo);
    header->addStretch(1);
    header->addWidget(m_collapseButton);
    connect(m_expandButton, &QToolButton::clicked, this, [this] { setCollapsed(false); });
    connect(m_collapseButton, &QToolButton::clicked, this, [this] { setCollapsed(true); });
    column->addWidget(m_header);
    column->addSpacing(20);

    auto* scroll = new QScrollArea(m_side);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background:transparent; }"
                                         " QScrollBar:vertical { width:6px; background:transparent; }"
                                         " QScrollBar::handle:vertical { background:rgba(255,255,255,60);"
                                         " border-radius:3px; min-height:24px; }"
                                         " QScrollBar::add-line, QScrollBar::sub-line { height:0; }"
                                         " QScrollBar::add-page, QScrollBar::sub-page { background:transparent; }"));
    m_rows = new QWidget(scroll);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(2);
    scroll->setWidget(m_rows);
    // The stretch gives the scroll area all spare height, so the divider, logout row and footer
    // stay at the bottom while the entries scroll.
    column->addWidget(scroll, 1);

    auto* divider = new QFrame(m_side);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background:rgba(255,255,255,40);"));
    column->addWidget(divider);
    column->addSpacing(4);
    auto* logoutRow = new MenuRow(K::Logout, I18n::text(QStringLiteral("logout")), m_side);
    logoutRow->setObjectName(QStringLiteral("logoutRow"));
    // Kept as a member because this row is outside m_rowsLayout: it survives each rebuild and has
    // to be configured and retranslated separately.
    m_logoutRow = logoutRow;
    connect(logoutRow, &QAbstractButton::clicked, this, &DashboardScreen::logout);
    column->addWidget(logoutRow);

    m_footerBox = new QLabel(m_side);
    m_footerBox->setObjectName(QStringLiteral("supportBox"));
    const QString phone = QSettings().value(QStringLiteral("support/phone")).toString();
    static_cast<QLabel*>(m_footerBox)->setText(phone.isEmpty() ? QStringLiteral("Tillora")
                                                               : QStringLiteral("Tillora ") + phone);
    m_footerBox->setStyleSheet(QStringLiteral("background:rgba(0,0,0,60); color:rgba(255,255,255,180);"
                                              " font-size:11px; border-radius:8px; padding:8px;"));
    column->addSpacing(8);
    column->addWidget(m_footerBox);

    m_widthAnim = new QVariantAnimation(this);
    m_widthAnim->setDuration(300);
    m_widthAnim->setEasingCurve(QEasingCurve::InOutCubic);
    // The frame has a fixed width, so each animation step sets a new fixed width and the layout
    // gives the difference to the content area.
    connect(m_widthAnim, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_side->setFixedWidth(v.toInt()); });

    // These two come last: they use the logo, buttons, rows layout, logout row and footer made
    // above.
    refreshLogo();
    rebuildMenuRows();
}

// Shows the shop's logo as a rounded 100 px square. Empty bytes, or bytes that do not decode as an
// image, lead to the default icon; the "defaultIcon" property records which one is shown.
void DashboardScreen::refreshLogo()
{
    const QByteArray bytes = Session::instance().shop().logo;
    QPixmap logo;
    if (!bytes.isEmpty() && logo.loadFromData(bytes)) {
        m_logo->setPixmap(roundedCover(logo, 100, 12));
        // Clears the white padded box that an earlier fallback may have left on the label.
        m_logo->setStyleSheet(QString());
        m_logo->setProperty("defaultIcon", false);
        return;
    }
    const QPixmap fallback(AppPaths::asset(QStringLiteral("assets/images/defaulticon.png")));
    // Scaling a null pixmap makes Qt print a warning, so an asset that fails to load gives an
    // empty pixmap instead.
    m_logo->setPixmap(fallback.isNull() ? QPixmap() : fallback.scaledToHeight(55, Qt::SmoothTransformation));
    m_logo->setStyleSheet(QStringLiteral("background:white; border-radius:8px; padding:4px;"));
    m_logo->setProperty("defaultIcon", true);
}

// Replaces all rows with new ones drawn from m_menu, m_expanded, m_selected and m_collapsed. Call
// it after changing any of the last three.
void DashboardScreen::rebuildMenuRows()
{
    // A row may be the sender of the tap that got here: out of the tree now, deleted later.
    while (QLayoutItem* item = m_rowsLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        // takeAt hands the layout item over to the caller, so it is deleted here apart from its
        // widget. The closing stretch is an item without a widget.
        delete item;
    }
    for (int i = 0; i < m_menu.size(); ++i) {
        const MenuEntry& entry = m_menu[i];
        // An empty m_expanded compares unequal to every index, so with nothing open this is false
        // for each row.
        const bool open = m_expanded == i;
        auto* row = new MenuRow(entry.icon, I18n::text(entry.titleKey), m_rows);
        row->setObjectName(QStringLiteral("menuRow"));
        row->setProperty("titleKey", entry.titleKey);
        std::optional<bool> arrow;
        if (entry.hasSubmenu())
            arrow = open;
        // Parents of a submenu are not highlighted; the mark belongs to the sub-row. When that
        // submenu is closed, no row shows the selected page.
        row->configure(!entry.hasSubmenu() && entry.screenIndex == m_selected, kSelected, m_collapsed, 0, 24, 15,
                       arrow);
        // The index is captured by value and stays right because m_menu does not change after
        // construction.
        connect(row, &QAbstractButton::clicked, this, [this, i] { handleMenuSelection(i); });
        m_rowsLayout->addWidget(row);
        // A collapsed menu hides the sub-rows but leaves m_expanded alone, so an open submenu is
        // back when the menu widens.
        if (!entry.hasSubmenu() || !open || m_collapsed)
            continue;
        for (int j = 0; j < entry.submenu.size(); ++j) {
            const MenuEntry& sub = entry.submenu[j];
            auto* subRow = new MenuRow(sub.icon, I18n::text(sub.titleKey), m_rows);
            subRow->setObjectName(QStringLiteral("submenuRow"));
            subRow->setProperty("titleKey", sub.titleKey);
            // Sub-rows exist only in the wide menu, hence the constant false for collapsed.
            subRow->configure(sub.screenIndex == m_selected, kSubSelected, false, 24, 20, 14, std::nullopt);
            connect(subRow, &QAbstractButton::clicked, this, [this, i, j] { handleSubmenuSelection(i, j); });
            m_rowsLayout->addWidget(subRow);
        }
    }
    // Keeps the rows together at the top when they do not fill the height; the clearing loop
    // removes it on the next rebuild.
    m_rowsLayout->addStretch(1);

    m_expandButton->setVisible(m_collapsed);
    m_logo->setVisible(!m_collapsed);
    m_collapseButton->setVisible(!m_collapsed);
    m_footerBox->setVisible(!m_collapsed);
    static_cast<MenuRow*>(m_logoutRow)->configure(false, kSelected, m_collapsed, 0, 24, 15, std::nullopt);
}

void DashboardScreen::handleMenuSelection(int index)
{
    if (index < 0 || index >= m_menu.size())
        return;
    const MenuEntry& entry = m_menu[index];
    if (entry.hasSubmenu()) {
        // At most one submenu is open. With 1 open, a tap on 1 closes it, while a tap on 7 opens 7
        // and thereby closes 1.
        m_expanded = m_expanded == index ? std::nullopt : std::optional<int>(index);
    } else {
        // Choosing a plain entry also closes whichever submenu was open.
        m_expanded.reset();
        showScreen(entry.screenIndex);
    }
    rebuildMenuRows();
}

// Leaves m_expanded as it is, so the submenu stays open and the rebuild can mark the chosen
// sub-row.
void DashboardScreen::handleSubmenuSelection(int index, int subIndex)
{
    if (index < 0 || index >= m_menu.size() || subIndex < 0 || subIndex >= m_menu[index].submenu.size())
        return;
    showScreen(m_menu[index].submenu[subIndex].screenIndex);
    rebuildMenuRows();
}

void DashboardScreen::setCollapsed(bool collapsed)
{
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    m_widthAnim->stop();
    // Starts from the present width, not from a constant, so a change of mind halfway turns round
    // smoothly: at 180 px it runs from 180 back to 280.
    m_widthAnim->setStartValue(m_side->width());
    m_widthAnim->setEndValue(collapsed ? kCollapsedWidth : kExpandedWidth);
    m_widthAnim->start();
    // The rows take their new form at once, while the width is still moving towards its end value.
    rebuildMenuRows();
}

// Swaps the page, discarding the old one with its state. The index has to be one that
// ScreenTable::create can build, since the result is used straight away.
void DashboardScreen::showScreen(int index)
{
    // Choosing the page already shown keeps it, along with anything typed in it.
    if (index == m_selected && m_page)
        return;
    if (m_page) {
        // Hidden at once: until it is deleted it would still be painted under the new page.
        m_page->hide();
        m_content->removeWidget(m_page);
        // Deletion waits for the event loop, so code of the old page that is still running can
        // finish first.
        m_page->deleteLater();
    }
    m_selected = index;
    m_page = ScreenTable::create(index);
    m_content->addWidget(m_page);
    m_page->show();
}

void DashboardScreen::logout()
{
    Navigation::run(Navigation::Route::SignOut, this);
}

void DashboardScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Redrawn once the event has gone through the rows it would replace.
    if (event->type() == QEvent::LanguageChange)
        QMetaObject::invokeMethod(this, &DashboardScreen::retranslate, Qt::QueuedConnection);
}

// The menu and the page shown are built again in the new language (the page
// loses what was typed in it, as when it is left).
void DashboardScreen::retranslate()
{
    // This row is not rebuilt, so its text is set by hand, and before rebuildMenuRows, whose
    // configure call copies the text into the tooltip of a collapsed menu.
    m_logoutRow->setText(I18n::text(QStringLiteral("logout")));
    // Drawn for the reading direction it was made in: the arrow points to
    // where the menu goes.
    m_collapseButton->setIcon(Icons::icon(K::Back, Qt::white));
    // Runs while m_selected still holds the real index; after the reset below, the highlight would
    // be lost.
    rebuildMenuRows();
    const int shown = m_selected;
    // Without this showScreen would see the same index with a page present and return early,
    // leaving the page in the old language.
    m_selected = -1;
    showScreen(shown);
}
