#pragma once
#include "core/InvoiceItem.h"
#include "sales/SaleLine.h"
#include "sales/SalesModel.h"
#include "sales/SalesReturnModel.h"

#include <QList>
#include <QString>

#include <optional>

// What the sales pages hand to invoice printing and sharing: the lines,
// the values and the dialog's title. A sale passes the balance before it
// (COldBalance) as the previous balance: its unpaid part is already in the
// net amount. Returns pass none.
namespace SalePrints {

struct Request {
    QString customerName;
    QString invoiceNumber;
    QList<InvoiceItem> items;
    QString title;       // "Sale", "Sale Invoice" or "Return"
    QString dialogTitle; // "Print Invoice", "Print Returned Invoice", "Print Return Invoice", "PDF Preview"
    QString closeText = QStringLiteral("CANCEL");
    bool preview = false; // the dialog shows the invoice above its print button
    double netAmount = 0;
    double previousBalance = 0;
};

// One line per stored line: its description, quantity, unit price, total
// and, when asked, its discount; 0 when missing.
QList<InvoiceItem> items(const QList<const SaleLine*>& lines, bool withDiscount);
template <class Line>
QList<InvoiceItem> items(const QList<Line>& lines, bool withDiscount)
{
    QList<const SaleLine*> all;
    for (const Line& l : lines)
        all.append(&l);
    return items(all, withDiscount);
}

// From the sales list: a returned sale's card prints as "Return".
Request fromSalesList(const SalesModel& sale, const QList<InvoiceItem>& items, bool returnedCard);
Request fromReturnsList(const SalesReturnModel& record, const QList<InvoiceItem>& items);
// From the sale's details: the invoice with discounts, or its preview without.
Request fromSaleDetails(qint64 number, const std::optional<SalesModel>& header, const QList<InvoiceItem>& items,
                        bool preview);
Request fromReturnDetails(qint64 number, const std::optional<SalesReturnModel>& header, const QList<InvoiceItem>& items);

} // namespace SalePrints
