#pragma once
#include "core/ListWindow.h"
#include "core/Money.h"

// The list screens of an invoice side's records (sales, sales returns,
// purchases, purchase returns): the rows of a header table in table order,
// searched in the number's decimal text, the party's name and the net
// amount's own text (250 reads "250.0"; the screens' "INV-" or "PUR-" is not
// searched), with their count and two sums over what the search lets through.
namespace InvoiceList {

// party: the name column; where: a fixed condition ("" every row).
ListQuery query(const QString& table, const QString& party, const QString& where = {});

struct Figures {
    int count = 0;
    Money amount; // the first sum's (the net amounts unless said)
    Money second; // the second sum's
};
// The sums' expressions for a list's figures (ListWindow::countWith), each a
// column or an expression over a row, and the figures they read as.
QString figures(const QString& second, const QString& amount = QStringLiteral("NetAmount"));
Figures figuresOf(const sql::Row& sums);

} // namespace InvoiceList
