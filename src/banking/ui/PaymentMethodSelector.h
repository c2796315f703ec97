#pragma once
#include "banking/BanksModel.h"

#include <QList>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class SteadyStack;

// The method picker of the bank payment and transfer dialog: "Cash", "Bank
// Transfer" (when allowed) and "Cheque"; the target account of a transfer;
// the cheque details. It keeps one height whatever the method, so that what
// its dialog shows below it stays in place.
class PaymentMethodSelector : public QWidget {
    Q_OBJECT
public:
    explicit PaymentMethodSelector(QWidget* parent = nullptr);

    void setAllowBankTransfer(bool allow);
    void setTargetBanks(const QList<BanksModel>& banks);
    QString selectedMethod() const;
    void setSelectedMethod(const QString& method);
    // "Bank (account)" of the picked target, empty when none.
    QString bankText() const { return m_bankText; }
    std::optional<BanksModel> target() const { return m_target; }
    QString chequeDetails() const;
    // "Please select a bank" while a transfer has no target.
    QString targetError() const;

    QComboBox* methodBox() const { return m_method; }
    QComboBox* targetBox() const { return m_targets; }
    QPlainTextEdit* chequeField() const { return m_cheque; }

signals:
    void methodChanged(const QString& method);
    void bankSelected(const BanksModel& bank);

private:
    void fillMethods();
    void showFor();

    QComboBox* m_method;
    SteadyStack* m_details = nullptr;
    QComboBox* m_targets;
    QLabel* m_noTargets;
    QLabel* m_targetBalance;
    QPlainTextEdit* m_cheque;
    QList<BanksModel> m_banks;
    std::optional<BanksModel> m_target;
    QString m_bankText;
    bool m_allowTransfer = true;
};
