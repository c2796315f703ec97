/*
 * Takes a till sale from the activation to the booked invoice, in two halves with a question
 * between them when change is due to a credit customer. save() checks the sale and freezes it in a
 * snapshot; book() writes that snapshot, tells the outcome and resets the state. Each way out of
 * book() passes through finish(), without which no further save could start.
 */
#include "sales/ui/TillSaver.h"

#include "core/SettleInSlices.h"
#include "core/Log.h"
#include "core/ShopCurrency.h"
#include "core/WithReason.h"
#include "documents/InvoicePrintWidget.h"
#include "widgets/ChangeDialog.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

TillSaver::TillSaver(SalesInvoiceScreenState* state, QWidget* screen)
    : QObject(screen)
    , m_state(state)
    , m_screen(screen)
{
    m_askChange = [state](QWidget* over, Money change, std::function<void(bool)> answer) {
        ChangeDialog::ask(over, shopCurrency(), change, QStringLiteral("Credit Customer Wallet"), std::move(answer));
    };
    m_print = [](const TillSale& t, qint64 invoiceNo) {
        InvoicePrintWidget invoice(
            {t.sale.customerName, QString::number(invoiceNo), t.sale.items, QStringLiteral("Sale"), t.sale.netAmount,
             t.previousBalance});
        return invoice.printInvoice();
    };
}

void TillSaver::notify(bool ok, const QString& text)
{
    NotificationWidget::show(m_screen, ok ? Theme::success : Theme::failure,
                             ok ? NotificationWidget::Icon::Success : NotificationWidget::Icon::Error, text);
}

void TillSaver::save(bool print)
{
    if (m_busy)
        return;
    // An empty cart is said first: a paid amount is no question without lines.
    if (m_state->cartItems().isEmpty()) {
        // The booking's own refusal supplies the wording.
        notify(false, SaleBooking::refusal(m_state->snapshot().sale));
        return;
    }
    if (!m_state->_validatePayment())
        return;
    TillSale sale = m_state->snapshot();
    if (const QString why = SaleBooking::refusal(sale.sale); !why.isEmpty()) {
        notify(false, why);
        return;
    }
    // Raised only after the checks, so the early returns above need no finish().
    m_busy = true;
    emit busyChanged(true);
    const Money change = sale.changeAmount;
    // Customer id 0 has no wallet to ask about: change of 100 is then booked without the question.
    if (sale.sale.isCredit() && sale.sale.customerId != 0 && change > Money()) {
        // The save stays busy until the answer comes, so a replacement for m_askChange must call
        // back.
        m_askChange(m_screen, change, guarded(this, [this, sale, print](bool wallet) mutable {
                        sale.sale.changeToWallet = wallet;
                        book(sale, print);
                    }));
        return;
    }
    book(sale, print);
}

void TillSaver::book(TillSale sale, bool print)
{
    // The window waits for the transaction only; the lists, cards and uploads
    // follow a piece a turn.
    const SettleInSlices sliced;
    const Result<SaleReceipt> receipt = SaleBooking::book(sale.sale);
    if (!receipt) {
        dlog(QStringLiteral("Error in _saveInvoice: ") + receipt.error());
        notify(false, withReason(QStringLiteral("Failed to save invoice"), receipt.error()));
        finish();
        return;
    }
    if (print) {
        // Printing comes after the booking because the invoice number is in its receipt.
        const Printing::Outcome printed = m_print(sale, receipt->invoiceNo);
        if (printed.kind == Printing::Outcome::Kind::Failed)
            notify(false, QStringLiteral("Invoice saved; printing failed: ") + printed.error);
        else
            notify(true, QStringLiteral("Invoice Saved Successfully"));
        m_state->resetInvoice();
        finish();
        // Sent last, as a listener may close the screen that owns this object. The local variable
        // printed hides the signal, hence this->.
        emit this->printed();
        return;
    } else {
        notify(true, QStringLiteral("Invoice Saved Successfully"));
    }
    m_state->resetInvoice();
    finish();
}

void TillSaver::finish()
{
    // Cleared before the signal, so a listener that asks isBusy() hears false.
    m_busy = false;
    emit busyChanged(false);
}
