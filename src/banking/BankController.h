#pragma once
#include "banking/BanksModel.h"
#include "banking/BankingColumns.h"
#include "sync/SyncedController.h"
#include "sync/UploadPlan.h"

#include <QList>

#include <optional>

// The branch's bank accounts: the live accounts of the signed-in user's branch,
// balances moved on exactly one live account (by the money postings), synced
// over REST and the "banking" namespace.
class BankController : public SyncedController, public PlansOf<&BankingColumns::accountsTable> {
    Q_OBJECT
public:
    explicit BankController(QObject* parent = nullptr);
    ~BankController() override;

    // Start hook: loads the accounts and downloads the branch's.
    void onInit() override;
    void reloadFromDatabase() override;

    const QList<BanksModel>& banks() const { return m_banks; }
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    // Accounts whose name (any case) or number contains the search text.
    QList<BanksModel> filteredBanks() const;
    // The same filter over another search text (the payment panels keep their own).
    QList<BanksModel> filteredBanks(const QString& text) const;

    Outcome fetchBanks();
    // A row another device changed, as stored: it replaces the listed account
    // with its server id, joins the list when it is a live account of the
    // branch, and leaves it otherwise.
    void applyPushedAccount(const BanksModel& stored);
    Result<BanksModel> fetchBankById(qint64 id);
    // Moves a live account's balance by a signed delta inside the caller's
    // booking; returns the balance after it.
    Result<double> changeBankBalanceById(qint64 id, double delta);
    Outcome addBank(const BanksModel& model);
    // Name, number, opening date and deletion mark; the balance is left to
    // changeBankBalanceById, so a booking made meanwhile is never written over.
    Outcome updateBank(const BanksModel& model);
    // Soft delete, pending with a new updated_at, so the deletion is uploaded.
    Outcome deleteBank(qint64 id);

    void uploadPendingBanksViaSocket() { upload(); }

signals:
    void banksChanged();

private:
    void reloadAfterWrite();

    QList<BanksModel> m_banks;
    std::optional<qint64> m_listedBranch; // the branch m_banks belongs to
    QString m_searchText;
};
