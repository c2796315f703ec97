/*
 * Turns clicks on two buttons and the page's shortcut keys into one signal, with true asking for
 * the grid. A request changes nothing here: the owner has to switch its page and call showGrid,
 * which records the choice and redraws both buttons. So the marked button shows what the owner
 * confirmed, not what was last clicked.
 */
#include "widgets/ViewToggle.h"

#include "i18n/I18n.h"
#include "widgets/Icons.h"
#include "widgets/LoggingActionDispatcher.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QToolButton>

ViewToggle::ViewToggle(QWidget* page, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("viewToggle"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#viewToggle { border: 1px solid #E0E0E0; border-radius: 8px; background: white; }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    const auto make = [this, row](const char* name, const QString& tip, bool grid) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setIconSize(QSize(20, 20));
        b->setFixedSize(36, 32);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        // Captures grid by value, since the parameter is gone by the time of a click.
        connect(b, &QToolButton::clicked, this, [this, grid] { emit requested(grid); });
        row->addWidget(b);
        return b;
    };
    m_gridButton = make("gridButton", tk("grid_view"), true);
    m_listButton = make("listButton", tk("list_view"), false);

    // Either Ctrl key, wherever the focus is on the page.
    ViewShortcuts::install(page, [this](bool grid) { emit requested(grid); });
    // Needs both buttons to exist. Until showGrid is called the list is marked, because m_grid
    // starts false.
    restyle();
}

void ViewToggle::setTooltips(const QString& grid, const QString& list)
{
    m_gridButton->setToolTip(grid);
    m_listButton->setToolTip(list);
}

void ViewToggle::showGrid(bool grid)
{
    m_grid = grid;
    restyle();
}

void ViewToggle::restyle()
{
    const auto paint = [](QToolButton* b, Icons::Kind icon, bool selected) {
        b->setIcon(Icons::icon(icon, selected ? Theme::accent : Theme::muted, 20));
        // The look comes from the style sheet below; the property just records the state on the
        // button.
        b->setProperty("selected", selected);
        b->setStyleSheet(selected ? QStringLiteral("QToolButton { background: %1; border: none; border-radius: 6px; }")
                                        .arg(Theme::rgba(Theme::accent, 26))
                                  : QStringLiteral("QToolButton { background: transparent; border: none; }"));
    };
    paint(m_gridButton, Icons::Kind::Grid, m_grid);
    paint(m_listButton, Icons::Kind::List, !m_grid);
}
