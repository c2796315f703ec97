#pragma once
#include "purchases/PurchaseReturnBooking.h"

#include <QDialog>

class QLabel;
class QLineEdit;

// Sends goods of one purchase back to its supplier: a return quantity per
// line and the return charges the supplier keeps, each read when its entry
// is done (left, Enter, CREATE RETURN), never while it is typed. CREATE RETURN books it and
// closes the dialog as accepted; a failure keeps the dialog open with what
// was entered. All texts are fixed English.
class PurchaseReturnDialog : public QDialog {
    Q_OBJECT
public:
    PurchaseReturnDialog(const PurchaseModel& purchase, const QList<PurchaseDetailsModel>& lines,
                         QWidget* parent = nullptr);

    const PurchaseReturnBooking& booking() const { return m_booking; }
    QLineEdit* quantityEntry(int line) const { return m_quantities.value(line); }
    QLineEdit* chargesEntry() const { return m_charges; }
    // The CREATE RETURN action; a press while one runs is ignored.
    void submit();

private:
    QWidget* buildLines();
    QWidget* buildSummary();
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Read an entry; false (with the message) when it was refused.
    bool takeQuantity(int line);
    bool takeCharges();
    void showTotals();
    QString money(Money amount) const;

    PurchaseReturnBooking m_booking;
    QString m_currency;
    QList<QLineEdit*> m_quantities;
    QList<QLabel*> m_lineTotals;
    QLineEdit* m_charges = nullptr;
    QLabel* m_subtotal = nullptr;
    QLabel* m_net = nullptr;
    bool m_submitting = false;
};
