#pragma once
#include "core/Money.h"
#include "documents/Printing.h"
#include "purchases/PurchaseBooking.h"

#include <QWidget>

#include <functional>

class PurchaseInvoiceScreenState;
class QPushButton;

// The purchase till's "Save & Print Invoice" button and its save, one at a
// time (a press while a save runs is ignored). The save books a snapshot taken
// at the press: the booking's refusals, the change question of a purchase on
// a supplier's account paid above its net amount (asked before the booking),
// the booking; after COMMIT the print, the toast and the till's reset. A
// failed booking keeps everything on the screen; a print that fails after it
// still resets the till.
class PurchaseinvWidget : public QWidget {
    Q_OBJECT
public:
    // The change question: calls back with true to leave the change with the supplier.
    using AskChange = std::function<void(QWidget* over, Money change, std::function<void(bool)> answer)>;
    using Print = std::function<Printing::Outcome(const PurchaseSnapshot& purchase, const PurchaseReceipt& receipt)>;

    PurchaseinvWidget(PurchaseInvoiceScreenState* state, QWidget* parent = nullptr);

    void _saveAndPrint();
    bool isBusy() const { return m_busy; }
    QPushButton* button() const { return m_button; }

    // Seams for tests; the defaults open the change dialog and print the invoice.
    void setAskChange(AskChange ask) { m_askChange = std::move(ask); }
    void setPrint(Print print) { m_print = std::move(print); }

signals:
    void saved(qint64 invoiceNo);

private:
    void book(const PurchaseSnapshot& purchase);
    void fail(const QString& text);

    PurchaseInvoiceScreenState* m_state;
    QPushButton* m_button;
    AskChange m_askChange;
    Print m_print;
    bool m_busy = false;
};
