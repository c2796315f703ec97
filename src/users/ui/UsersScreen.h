#pragma once
#include "users/UserModel.h"

#include <QList>
#include <QWidget>

class QButtonGroup;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class UserController;

// User management: the users of every branch as cards, filtered by a search
// text and a role chip; adds, edits and deletes users through UserFormDialog
// and the user controller.
class UsersScreen : public QWidget {
    Q_OBJECT
public:
    explicit UsersScreen(QWidget* parent = nullptr);

    // Re-reads the users table and redraws the list.
    void loadUsers();
    // The shown users that pass the search text and the role filter.
    QList<UserModel> filteredUsers() const;
    void setSearchText(const QString& text);
    void setRoleFilter(const QString& label); // "All", "Admin", "Seller" or "Manager"
    QString roleFilter() const { return m_roleFilter; }

    void showAddUserDialog();
    void editUser(const UserModel& user);
    void deleteUser(qint64 id);

    static QColor roleColor(const QString& role);

signals:
    void closed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildList();
    QWidget* buildUserCard(const UserModel& user);
    void goBack();

    UserController* m_users;
    QList<UserModel> m_shown;
    QString m_search;
    QString m_roleFilter = QStringLiteral("All");
    bool m_loading = false;
    QLineEdit* m_searchField = nullptr;
    QButtonGroup* m_chips = nullptr;
    QLabel* m_busy = nullptr;
    QWidget* m_listHost = nullptr;
    QGridLayout* m_grid = nullptr;
    QPushButton* m_fab = nullptr;
};
