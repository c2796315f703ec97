#pragma once
#include "sales/SalePrints.h"

class QDialog;
class QWidget;

// The dialog the sales pages print from: the invoice's print button (which
// prints, and leaves the dialog open) and one button that closes it; a
// preview shows the invoice above the print button.
namespace InvoicePrintDialog {
QDialog* open(QWidget* parent, const SalePrints::Request& request);
} // namespace InvoicePrintDialog
