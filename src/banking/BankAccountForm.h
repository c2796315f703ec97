#pragma once
#include "banking/BanksModel.h"
#include "core/Result.h"

#include <QString>

#include <optional>

// The add and edit dialog of a bank account, headless: the account and its
// "Initial" or "Update" ledger row are one booking.
namespace BankAccountForm {

struct Fields {
    QString bankName;
    QString accountNo;
    QString balanceText;
    QString openingDate; // "yyyy-MM-dd" as picked, the stored text when editing, or empty
};

// The message under a field, empty when the field is fine.
QString nameError(const Fields& f);
QString accountNoError(const Fields& f);
QString balanceError(const Fields& f);

// Adds the account (no `edited`) or updates it; "Bank Account Added" or "Bank
// Account Updated", or "Error saving bank: " and the reason.
Result<QString> save(const Fields& f, const std::optional<BanksModel>& edited = std::nullopt);

} // namespace BankAccountForm
