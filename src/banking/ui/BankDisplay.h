#pragma once
#include "banking/BanksModel.h"
#include "core/Money.h"

#include <QColor>
#include <QVariantMap>
#include <QString>

// How the bank pages write an account: its masked number, the colour of a
// balance, its opening date, money in the shop currency.
class ListWindowModel;

namespace BankDisplay {

inline const QColor positive {0x43, 0xA0, 0x47};
inline const QColor zero {0x61, 0x61, 0x61};
inline const QColor negative {0xE5, 0x39, 0x35};
inline const QColor green {0x4C, 0xAF, 0x50};
inline const QColor red {0xF4, 0x43, 0x36};
inline const QColor teal {0x04, 0x7C, 0x73};

// "•••• 5678" from four digits on, shorter numbers as they are, "N/A" without one.
QString maskedAccount(const std::optional<QString>& accountNo);
// Green above zero, grey at zero, red below.
QColor balanceColor(Money balance);
QString name(const BanksModel& b);
// The opening date in `pattern` when it reads as "yyyy-MM-dd HH:mm:ss" (or a
// bare day), the stored text otherwise, empty without one.
QString openingDate(const BanksModel& b, const QString& pattern);
// "PKR 1234.50" and "PKR 1,234.50".
QString plain(Money m);
QString grouped(Money m);
// "Bank (account)" as the transfer lists write an account.
QString label(const BanksModel& b);
// The row a money list shows at that place; empty when it cannot be read
// (the action then does nothing rather than fail).
QVariantMap shownRow(const ListWindowModel* model, int row);

} // namespace BankDisplay
