#pragma once
#include "parties/CustomerModel.h"
#include "parties/SupplierModel.h"

#include <QColor>
#include <QString>

// How the customer and supplier pages write a party and its balance.
namespace PartyDisplay {

enum class Kind { Customer, Supplier };

inline const QColor chipGreenBack {0xE8, 0xF5, 0xE9};
inline const QColor chipGreenBorder {0xC8, 0xE6, 0xC9};
inline const QColor green {0x2E, 0x7D, 0x32};
inline const QColor chipRedBack {0xFF, 0xEB, 0xEE};
inline const QColor chipRedBorder {0xFF, 0xCD, 0xD2};
inline const QColor red {0xC6, 0x28, 0x28};
inline const QColor teal {0x04, 0x7C, 0x73};
inline const QColor payGreen {0x43, 0xA0, 0x47};
inline const QColor orange {0xFF, 0x98, 0x00};
inline const QColor blue {0x19, 0x76, 0xD2};

// One listed party, as both pages show it.
struct Row {
    qint64 id = 0;
    QString name; // as stored ("" when missing)
    std::optional<QString> phone;
    std::optional<QString> address;
    double balance = 0.0;
};
Row row(const CustomerModel& c);
Row row(const SupplierModel& s);

// A customer who owes the shop, or a supplier the shop has paid ahead, is green.
bool isGreen(Kind kind, double balance);
QColor balanceColor(Kind kind, double balance);
// "PKR 1234.50" (two decimals, no grouping).
QString balanceText(double balance);
// The card's chip: "You own PKR 0.00" when green, else "PKR 75.50" (the amount
// without its sign).
QString chipText(Kind kind, double balance);
// The supplier chip's tooltip; none for customers.
QString chipTooltip(Kind kind, double balance);
// The name shown ("No Name" for a customer without one).
QString shownName(Kind kind, const QString& name);

} // namespace PartyDisplay
