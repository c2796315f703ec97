#pragma once
#include "widgets/Icons.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QVBoxLayout;
class QVariantAnimation;

// One entry of the side menu: a screen index or a submenu, never both.
struct MenuEntry {
    QString titleKey;
    Icons::Kind icon;
    int screenIndex = -1;
    QList<MenuEntry> submenu;
    bool hasSubmenu() const { return !submenu.isEmpty(); }
};

// The main window content after sign-in: a collapsible side menu whose entries
// follow the signed-in user's role, and one page of the screen table. Only the
// selected page exists; leaving a page discards it.
class DashboardScreen : public QWidget {
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget* parent = nullptr);

    // The entries the current role may see: everybody the dashboard, admin,
    // manager and seller the invoices, admin and manager everything else.
    static QList<MenuEntry> buildMenu();

    const QList<MenuEntry>& menuItems() const { return m_menu; }
    bool isCollapsed() const { return m_collapsed; }
    int selectedScreenIndex() const { return m_selected; }
    std::optional<int> expandedMenuIndex() const { return m_expanded; }
    QWidget* currentPage() const { return m_page; }

    // A tap on a top-level entry (shows its screen, or opens/closes its submenu).
    void handleMenuSelection(int index);
    // A tap on a sub-entry of an open submenu.
    void handleSubmenuSelection(int index, int subIndex);
    void setCollapsed(bool collapsed);
    // Signs the user out and puts the login page in place of everything.
    void logout();

protected:
    void changeEvent(QEvent* event) override;

private:
    void buildSideMenu();
    void rebuildMenuRows();
    void refreshLogo();
    void showScreen(int index);
    void retranslate();

    QList<MenuEntry> m_menu;
    bool m_collapsed = false;
    int m_selected = 0;
    std::optional<int> m_expanded;

    QFrame* m_side = nullptr;
    QWidget* m_header = nullptr;
    QLabel* m_logo = nullptr;
    QWidget* m_rows = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QWidget* m_footerBox = nullptr;
    class QAbstractButton* m_logoutRow = nullptr;
    class QToolButton* m_expandButton = nullptr;
    class QToolButton* m_collapseButton = nullptr;
    QVBoxLayout* m_content = nullptr;
    QWidget* m_page = nullptr;
    QVariantAnimation* m_widthAnim = nullptr;
};
