#pragma once
#include "documents/Printing.h"
#include "sales/SalesInvoiceScreenState.h"

#include <QObject>
#include <QPointer>

#include <functional>

// Saves the till's sale, one save at a time: from the activation to its end
// the save bar is off and further activations do nothing. The save books a
// snapshot taken at the activation: the payment check, the booking's own
// refusals, the change question of a credit sale paid above its net amount,
// the booking; after it, the print or the notice, and the till's reset. A
// failed booking keeps everything on the screen; a print that fails after
// the booking still resets the till (the sale can be reprinted from the list).
class TillSaver : public QObject {
    Q_OBJECT
public:
    // The change question: calls back with true for the customer's wallet.
    using AskChange = std::function<void(QWidget* over, Money change, std::function<void(bool)> answer)>;
    using Print = std::function<Printing::Outcome(const TillSale& sale, qint64 invoiceNo)>;

    TillSaver(SalesInvoiceScreenState* state, QWidget* screen);

    void save(bool print);
    bool isBusy() const { return m_busy; }

    // Seams for tests; the defaults open ChangeDialog and print the invoice.
    void setAskChange(AskChange ask) { m_askChange = std::move(ask); }
    void setPrint(Print print) { m_print = std::move(print); }

signals:
    void busyChanged(bool busy);
    // After a printed sale: a till opened as a page of its own closes.
    void printed();

private:
    void book(TillSale sale, bool print);
    void finish();
    void notify(bool ok, const QString& text);

    SalesInvoiceScreenState* m_state;
    QPointer<QWidget> m_screen;
    AskChange m_askChange;
    Print m_print;
    bool m_busy = false;
};
