// Placeholders until the ledger page and the label dialog land; replaced by them.
#include "products/ui/BarcodePrintDialog.h"
#include "products/ui/ProductLedgerScreen.h"

ProductLedgerScreen::ProductLedgerScreen(std::optional<qint64>, QWidget* parent) : QWidget(parent) {}
BarcodePrintDialog::BarcodePrintDialog(const QString&, const QString&, const QString&, QWidget* parent)
    : QDialog(parent)
{
}
