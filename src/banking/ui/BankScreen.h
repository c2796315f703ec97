#pragma once
#include "banking/BanksModel.h"

#include <QWidget>

class QLineEdit;
class QStackedWidget;
class QTableWidget;
class QGridLayout;
class BankController;
class ViewToggle;

// The bank accounts page: the branch's accounts as a list or as cards, a
// search, add, edit and delete, the payment and transfer dialog, the ledger.
class BankScreen : public QWidget {
    Q_OBJECT
public:
    explicit BankScreen(QWidget* parent = nullptr);

    QLineEdit* searchField() const { return m_search; }
    ViewToggle* viewToggle() const { return m_toggle; }
    QTableWidget* list() const { return m_list; }
    // "empty", "list" or "grid".
    QString bodyShown() const;
    int cardCount() const;

    void showAddBankDialog(const std::optional<BanksModel>& bank = std::nullopt);
    void confirmDeleteBank(const BanksModel& bank);
    void viewLedger(const BanksModel& bank);
    void viewPayments(const BanksModel& bank);


private:
    QWidget* buildHeader();
    QWidget* buildCard(const BanksModel& b);
    void redraw();

    BankController* m_banks;
    QLineEdit* m_search = nullptr;
    ViewToggle* m_toggle = nullptr;
    QStackedWidget* m_body = nullptr;
    QTableWidget* m_list = nullptr;
    QWidget* m_gridPage = nullptr;
    QGridLayout* m_grid = nullptr;
    bool m_gridView = false;
};
