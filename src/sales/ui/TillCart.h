#pragma once

#include "core/InvoiceItem.h"

#include <QList>
#include <QStackedWidget>

class QTableWidget;
class SalesInvoiceScreenState;

// The till's cart: "No items added yet", or the lines in the order added
// with Item, Qty (Weight, Amount), Unit, Price, Margin while shown, Total and
// a delete button per line.
class TillCart : public QStackedWidget {
    Q_OBJECT
public:
    TillCart(SalesInvoiceScreenState* state, QWidget* parent);

    void sync();
    QTableWidget* table() const { return m_table; }

private:
    SalesInvoiceScreenState* m_state;
    QTableWidget* m_table;
    // What the table shows: the screen syncs on every keystroke, and the cart
    // is only rebuilt when its lines or headings changed.
    QList<InvoiceItem> m_shownLines;
    QString m_shownHeading;
    bool m_shownMargin = false;
    bool m_shownOnce = false;
};
