#pragma once
#include "core/InvoiceItem.h"
#include "purchases/PurchaseDetailsModel.h"

#include <QString>

class QDialog;
class QWidget;

// The reprint of a purchase or a purchase return: a modal dialog holding the
// invoice print button and CANCEL.
namespace PurchaseReprint {

struct Invoice {
    QString dialogTitle; // "Print Purchase", "Print Purchase Return Invoice", ...
    QString party;
    QString number;
    QList<InvoiceItem> items;
    QString title; // "Purchase" or "Purchase Return"
    double netAmount = 0;
    double previousBalance = 0;
};

// A line as the printed invoice lists it.
InvoiceItem item(const PurchaseLine& line);
template <class Line>
QList<InvoiceItem> items(const QList<Line>& lines)
{
    QList<InvoiceItem> out;
    for (const Line& l : lines)
        out << item(l);
    return out;
}

// Opens the dialog over parent; it deletes itself when closed.
QDialog* open(const Invoice& invoice, QWidget* parent);

} // namespace PurchaseReprint
