/*
 * Shows users as a three-column grid of cards and keeps it in step with the user controller.
 * loadUsers copies the controller's list into m_shown; a change of search text or role chip only
 * filters that copy, and both ways end in rebuildList, which throws the cards away and builds new
 * ones. Adding and editing store through the dialog, deleting through the controller, and each
 * then calls loadUsers again on success. The round add button lies outside the layout and is
 * placed by resizeEvent.
 */
#include "users/ui/UsersScreen.h"

#include "i18n/I18n.h"
#include "core/Log.h"
#include "core/Registry.h"
#include "users/UserController.h"
#include "users/ui/UserFormDialog.h"
#include "widgets/Dialogs.h"
#include "widgets/Icons.h"
#include "widgets/Navigation.h"
#include "widgets/ReloadNotice.h"
#include "widgets/Toast.h"
#include "widgets/Theme.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// These words are both the chip labels before translation and the filter values, so they must stay
// in English and match the role names apart from case. Users with the role "user" have no chip of
// their own and appear under "All".
const QStringList kChipLabels = {QStringLiteral("All"), QStringLiteral("Admin"), QStringLiteral("Seller"),
                                 QStringLiteral("Manager")};
} // namespace

// Case doesn't matter. Roles without a colour of their own, "user" among them, get the muted one.
QColor UsersScreen::roleColor(const QString& role)
{
    const QString r = role.toLower();
    if (r == QLatin1String("admin"))
        return QColor(0x8E, 0x24, 0xAA); // purple
    if (r == QLatin1String("seller"))
        return QColor(0x1E, 0x88, 0xE5); // blue
    if (r == QLatin1String("manager"))
        return QColor(0x43, 0xA0, 0x47); // green
    return Theme::muted;
}

// The controller must be in the registry before a screen is made: the pointer is fetched once
// here, and the constructor already uses it through loadUsers.
UsersScreen::UsersScreen(QWidget* parent)
    : QWidget(parent)
    , m_users(Registry::find<UserController>())
{
    setObjectName(QStringLiteral("usersScreen"));
    ReloadNotice::follow(this, m_users);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(20, 12, 20, 12);
    v->setSpacing(12);

    auto* bar = new QHBoxLayout;
    auto* back = new QToolButton;
    back->setObjectName(QStringLiteral("back"));
    back->setIcon(Icons::icon(Icons::Kind::Back, QColor(0x33, 0x33, 0x33)));
    back->setAutoRaise(true);
    connect(back, &QToolButton::clicked, this, &UsersScreen::goBack);
    bar->addWidget(back);
    auto* title = new QLabel(tk("user_management"));
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 700;"));
    bar->addWidget(title, 1);
    auto* refresh = new QToolButton;
    refresh->setObjectName(QStringLiteral("refresh"));
    refresh->setIcon(Icons::icon(Icons::Kind::Sync, QColor(0x33, 0x33, 0x33)));
    refresh->setAutoRaise(true);
    connect(refresh, &QToolButton::clicked, this, &UsersScreen::loadUsers);
    bar->addWidget(refresh);
    v->addLayout(bar);

    m_searchField = new QLineEdit;
    m_searchField->setObjectName(QStringLiteral("search"));
    m_searchField->setPlaceholderText(tk("search_users"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setMinimumHeight(38);
    // Each change of the text filters again at once, from the copy in m_shown and without a fetch.
    connect(m_searchField, &QLineEdit::textChanged, this, &UsersScreen::setSearchText);
    v->addWidget(m_searchField);

    auto* chips = new QHBoxLayout;
    m_chips = new QButtonGroup(this);
    for (const QString& label : kChipLabels) {
        // The chip shows the role in the language in force; the filter stays the English word.
        auto* chip = new QPushButton(UserFormDialog::roleText(label));
        chip->setObjectName(QStringLiteral("chip_") + label);
        chip->setCheckable(true);
        // m_roleFilter starts as "All", so that chip is the one checked at first.
        chip->setChecked(label == m_roleFilter);
        chip->setStyleSheet(QStringLiteral("QPushButton { background: #ECEFF1; color: #37474F; border-radius: 14px; "
                                           "padding: 6px 16px; } QPushButton:checked { background: %1; color: white; }")
                                .arg(Theme::accent.name()));
        connect(chip, &QPushButton::clicked, this, [this, label] { setRoleFilter(label); });
        m_chips->addButton(chip);
        chips->addWidget(chip);
    }
    m_busy = new QLabel(tk("loading"));
    m_busy->setVisible(false);
    chips->addWidget(m_busy);
    chips->addStretch();
    v->addLayout(chips);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_listHost = new QWidget;
    m_grid = new QGridLayout(m_listHost);
    m_grid->setSpacing(20);
    // With few users the rows stay at the top instead of spreading over the full height.
    m_grid->setAlignment(Qt::AlignTop);
    scroll->setWidget(m_listHost);
    v->addWidget(scroll, 1);

    // A direct child of the screen and in no layout, so it floats over the list. Its radius of 28
    // is half its 56 pixel side, which makes it a circle.
    m_fab = new QPushButton(QStringLiteral("+"), this);
    m_fab->setObjectName(QStringLiteral("addUser"));
    m_fab->setFixedSize(56, 56);
    m_fab->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 28px; "
                                        "font-size: 26px; padding: 0; }")
                             .arg(Theme::accent.name()));
    connect(m_fab, &QPushButton::clicked, this, &UsersScreen::showAddUserDialog);

    // Comes last because it uses m_busy and m_grid, which must exist by then.
    loadUsers();
}

// Nothing else positions the add button, so each size change has to move it. At a width of 1000 it
// goes to x = 1000 - 56 - 28 = 916, or to 28 right to left; raise keeps it above the scroll area.
void UsersScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At the end corner: bottom right, bottom left right to left.
    const int x = layoutDirection() == Qt::RightToLeft ? 28 : width() - m_fab->width() - 28;
    m_fab->move(x, height() - m_fab->height() - 28);
    m_fab->raise();
}

void UsersScreen::goBack()
{
    // The signal goes out first, so directly connected receivers run before the screen is left.
    emit closed();
    Navigation::leave(this);
}

// A failed fetch keeps the previous m_shown, so the old cards stay up along with the error
// message. m_loading is cleared before the redraw; otherwise an empty result would show the
// loading text instead of the empty state.
void UsersScreen::loadUsers()
{
    m_loading = true;
    m_busy->setVisible(true);
    const Outcome loaded = m_users->fetchUsers();
    if (loaded) {
        m_shown = m_users->users();
    } else {
        dlog(QStringLiteral("Error loading users: ") + loaded.error());
        MessageBar::show(this, QStringLiteral("Error: Failed to load users"));
    }
    m_loading = false;
    m_busy->setVisible(false);
    rebuildList();
}

// A user must pass both tests. An empty search matches everyone, since every string contains the
// empty one; "ann" finds "Joanna". The role is compared without case, so "Admin" finds "admin".
QList<UserModel> UsersScreen::filteredUsers() const
{
    const QString search = m_search.toLower();
    QList<UserModel> out;
    for (const UserModel& u : m_shown) {
        const bool text = u.name.toLower().contains(search) || u.email.toLower().contains(search);
        const bool role = m_roleFilter == QLatin1String("All") || u.role.toLower() == m_roleFilter.toLower();
        if (text && role)
            out.append(u);
    }
    return out;
}

// Called by the field on typing and open to other callers. The comparison matters: setText fires
// textChanged and so re-enters this method, and the nested call finds the texts equal and goes no
// deeper.
void UsersScreen::setSearchText(const QString& text)
{
    m_search = text;
    if (m_searchField->text() != text)
        m_searchField->setText(text);
    rebuildList();
}

// The label is stored as given. filteredUsers lower-cases it when comparing roles, but "All" must
// match exactly to turn the filter off.
void UsersScreen::setRoleFilter(const QString& label)
{
    m_roleFilter = label;
    for (QAbstractButton* chip : m_chips->buttons())
        chip->setChecked(chip->text() == label);
    rebuildList();
}

void UsersScreen::rebuildList()
{
    // takeAt hands over the layout item, and deleting that does not delete its widget, so each is
    // disposed of separately. The widget goes through deleteLater because this can run inside its
    // own signal: the empty state's add button opens the dialog, and an accepted dialog reloads
    // the list before the click handler returns.
    while (QLayoutItem* item = m_grid->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // Applies to a redraw that happens during a fetch while there is nothing to show yet.
    if (m_loading && m_shown.isEmpty()) {
        m_grid->addWidget(new QLabel(tk("loading")), 0, 0, Qt::AlignCenter);
        return;
    }
    const QList<UserModel> users = filteredUsers();
    if (users.isEmpty()) {
        auto* empty = new QWidget;
        empty->setObjectName(QStringLiteral("emptyState"));
        auto* ev = new QVBoxLayout(empty);
        auto* icon = new QLabel;
        icon->setPixmap(Icons::pixmap(Icons::Kind::People, Theme::hint, 64));
        icon->setAlignment(Qt::AlignCenter);
        ev->addWidget(icon);
        // Tells a list emptied by the filters from one that had no users to begin with; the add
        // button is offered just in the second case.
        const bool filtered = !m_search.isEmpty() || m_roleFilter != QLatin1String("All");
        auto* text = new QLabel(filtered ? tk("no_matching_users") : tk("no_users_found"));
        text->setObjectName(QStringLiteral("emptyText"));
        text->setAlignment(Qt::AlignCenter);
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 16px;").arg(Theme::muted.name()));
        ev->addWidget(text);
        if (!filtered) {
            auto* add = new QPushButton(tk("add_new_user"));
            add->setObjectName(QStringLiteral("addNewUser"));
            add->setFlat(true);
            connect(add, &QPushButton::clicked, this, &UsersScreen::showAddUserDialog);
            ev->addWidget(add, 0, Qt::AlignCenter);
        }
        m_grid->addWidget(empty, 0, 0, 1, 3, Qt::AlignCenter);
        return;
    }
    // Fills line by line: index 4 lands in row 1, column 1.
    for (int i = 0; i < users.size(); ++i)
        m_grid->addWidget(buildUserCard(users.at(i)), i / 3, i % 3);
    // Equal stretch gives a lone card a third of the width rather than the full row.
    for (int c = 0; c < 3; ++c)
        m_grid->setColumnStretch(c, 1);
}

// Returns a card without a parent; the grid takes it over when rebuildList adds it. The card is a
// snapshot of user, and a later change shows up through a rebuild.
QWidget* UsersScreen::buildUserCard(const UserModel& user)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("userCard"));
    card->setProperty("userId", user.id);
    card->setAttribute(Qt::WA_StyledBackground);
    // The #userCard selector limits the border and background to the card; a bare rule would apply
    // to its child widgets too.
    card->setStyleSheet(QStringLiteral("#userCard { background: white; border: 1px solid #E0E0E0; border-radius: 12px; }"));
    card->setMinimumHeight(96);
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(14, 10, 8, 12);

    auto* top = new QHBoxLayout;
    auto* name = new QLabel;
    name->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: 700;"));
    // A name wider than 220 pixels is cut with an ellipsis, and the tooltip carries it in full.
    name->setText(name->fontMetrics().elidedText(user.name, Qt::ElideRight, 220));
    name->setToolTip(user.name);
    top->addWidget(name, 1);
    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("userMenu"));
    more->setText(QStringLiteral("⋮"));
    more->setAutoRaise(true);
    more->setPopupMode(QToolButton::InstantPopup);
    more->setStyleSheet(QStringLiteral("QToolButton { font-size: 18px; } QToolButton::menu-indicator { image: none; }"));
    // The menu belongs to its button, so it goes when the card is deleted.
    auto* menu = new QMenu(more);
    QAction* edit = menu->addAction(tk("edit"));
    QAction* del = menu->addAction(Icons::icon(Icons::Kind::Delete, Theme::danger), tk("delete"));
    more->setMenu(menu);
    // The action starts once the menu has closed.
    connect(edit, &QAction::triggered, this, [this, user] { QTimer::singleShot(0, this, [this, user] { editUser(user); }); });
    // The id is captured by value, because user refers to an element of rebuildList's local list,
    // which is gone by the time the menu is used. The edit handler copies the whole user for the
    // same reason.
    connect(del, &QAction::triggered, this, [this, id = user.id] {
        // With the screen as context, a pending call is dropped if the screen is destroyed first.
        QTimer::singleShot(0, this, [this, id] { deleteUser(id); });
    });
    top->addWidget(more);
    v->addLayout(top);

    auto* email = new QLabel(user.email);
    email->setStyleSheet(QStringLiteral("color: #616161;"));
    v->addWidget(email);

    const QColor c = roleColor(user.role);
    auto* badge = new QLabel(user.role);
    badge->setObjectName(QStringLiteral("roleBadge"));
    // The text takes the role's colour and the background the same colour at alpha 51 of 255, a
    // fifth opaque. For an admin that is rgba(142,36,170,51).
    badge->setStyleSheet(QStringLiteral("QLabel { color: %1; background: rgba(%2,%3,%4,51); border-radius: 8px; "
                                        "padding: 2px 10px; font-weight: 600; }")
                             .arg(c.name())
                             .arg(c.red())
                             .arg(c.green())
                             .arg(c.blue()));
    v->addWidget(badge, 0, Qt::AlignLeft);
    return card;
}

// exec blocks until the dialog closes, and the dialog does the storing itself. Cancelling stores
// nothing, so the reload follows acceptance only.
void UsersScreen::showAddUserDialog()
{
    UserFormDialog dialog(std::nullopt, this);
    if (dialog.exec() == QDialog::Accepted)
        loadUsers();
}

// The dialog works on its own copy, so typed changes don't touch m_shown; the card changes after
// the reload.
void UsersScreen::editUser(const UserModel& user)
{
    UserFormDialog dialog(user, this);
    if (dialog.exec() == QDialog::Accepted)
        loadUsers();
}

void UsersScreen::deleteUser(qint64 id)
{
    // Asked before the confirmation, so the user isn't made to confirm a deletion the controller
    // objects to. An empty text means no objection.
    const QString refusal = m_users->deleteRefusal(id);
    if (!refusal.isEmpty()) {
        ToastHelper::showErrorToast(refusal, this);
        return;
    }
    if (!Dialogs::confirm(this, tk("delete_user"), tk("delete_user_question"),
                          tk("cancel"), tk("confirm")))
        return;
    if (!m_users->deleteUser(id))
        return;
    loadUsers();
}
