#pragma once
#include "sales/TillTypes.h"

#include <QWidget>

class SalesInvoiceScreenState;
class TillCart;
class TillPartySection;
class TillEntryRow;
class TillSaver;
class TillTotals;
class QToolButton;

// The till: "Sales Invoice" with the discount settings and the margin
// switch, the customer card, the entry row, the cart and the totals and
// payment card, over the headless till state. Its keys work anywhere inside
// it: Ctrl+S/Ctrl+P save (with a line in the cart), Ctrl+W amount entry,
// Ctrl+D discount mode, Ctrl+G discount settings, Ctrl+M margins, F2 to F6
// the product, price, quantity, discount and paid fields.
class SalesInvoiceScreen : public QWidget {
    Q_OBJECT
public:
    explicit SalesInvoiceScreen(QWidget* parent = nullptr);

    SalesInvoiceScreenState* state() const { return m_state; }
    TillSaver* saver() const { return m_saver; }
    TillPartySection* customerSection() const { return m_customer; }
    TillEntryRow* entryRow() const { return m_entry; }
    TillCart* cart() const { return m_cart; }
    TillTotals* totals() const { return m_totals; }
    QWidget* focusTarget(TillField field) const;

    // Ctrl+S (print false) and Ctrl+P: inside the save bar always, elsewhere
    // only with a line in the cart.
    void saveShortcut(bool print);
    void _showDiscountSettingsDialog();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* titleBar();
    void bindKeys();
    void sync();
    void leaveAfterPrint();

    SalesInvoiceScreenState* m_state;
    TillSaver* m_saver;
    TillPartySection* m_customer;
    TillEntryRow* m_entry;
    TillCart* m_cart;
    TillTotals* m_totals;
    QToolButton* m_marginButton = nullptr;
    bool m_started = false;
};
