/*
 * Connects the sales screens to the rest of the program. Registration stores a factory for each
 * screen, so a screen is made when its factory runs and not at registration. The new-customer
 * dialog is opened without blocking and reports back through the two callbacks.
 */
#include "sales/ui/SalesUi.h"

#include "parties/ui/PartyFormDialog.h"
#include "sales/ui/SalesInvoiceScreen.h"
#include "sales/ui/SalesReturnsScreen.h"
#include "sales/ui/SalesScreen.h"
#include "widgets/ScreenTable.h"

namespace SalesUi {

void registerScreens()
{
    ScreenTable::registerScreen(ScreenTable::SaleInvoice, QStringLiteral("sale_invoice"),
                                [] { return new SalesInvoiceScreen(); });
    ScreenTable::registerScreen(ScreenTable::AllSales, QStringLiteral("all_sales"), [] { return new SalesScreen(); });
    ScreenTable::registerScreen(ScreenTable::SaleReturns, QStringLiteral("all_sale_returns"),
                                [] { return new SalesReturnsScreen(); });
}

bool addCustomer(QWidget* from, const QString& name, std::function<void(const CustomerModel&)> saved,
                 std::function<void()> closed)
{
    auto* dialog = new AddCustomerDialog(std::nullopt, name, std::move(saved), from);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // `closed` is called without a test, so it must hold a function: an empty std::function throws
    // when called.
    QObject::connect(dialog, &QDialog::finished, dialog, [closed = std::move(closed)] { closed(); });
    dialog->open();
    return true;
}

} // namespace SalesUi
