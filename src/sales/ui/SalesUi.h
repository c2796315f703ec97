#pragma once
#include "parties/CustomerModel.h"

#include <QString>

#include <functional>

class QWidget;

// The sales screens at their dashboard indexes, and the new-customer dialog
// the till opens (the party screens' one).
namespace SalesUi {

void registerScreens();

// Opens the new-customer dialog for `name` over `from`; `saved` runs with the
// stored customer, `closed` once the dialog has gone, saved or not. True once
// it is open.
bool addCustomer(QWidget* from, const QString& name, std::function<void(const CustomerModel&)> saved,
                 std::function<void()> closed);

} // namespace SalesUi
