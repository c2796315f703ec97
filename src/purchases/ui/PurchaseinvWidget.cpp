/*
 * Takes a press of the button through checks, an optional question about the change, the booking
 * and the print. One snapshot of the till is carried along the whole way, so the booking and the
 * invoice work from the same values. m_busy spans everything after the checks and is cleared on
 * both ways out of book that leave the widget alive. The question and the print are stored
 * functions, set to defaults in the constructor.
 */
#include "purchases/ui/PurchaseinvWidget.h"

#include "core/SettleInSlices.h"
#include "core/Log.h"
#include "core/ShopCurrency.h"
#include "core/TillNumbers.h"
#include "core/WithReason.h"
#include "documents/InvoicePrintWidget.h"
#include "i18n/I18n.h"
#include "purchases/PurchaseInvoiceScreenState.h"
#include "widgets/ChangeDialog.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"
#include "widgets/Toast.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

// The doubled ampersand in the button text shows as one; a single one would be taken as a keyboard
// mnemonic.
PurchaseinvWidget::PurchaseinvWidget(PurchaseInvoiceScreenState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_button(new QPushButton(QStringLiteral("Save && Print Invoice"), this))
{
    setObjectName(QStringLiteral("purchaseinvWidget"));
    m_button->setObjectName(QStringLiteral("savePrintButton"));
    m_button->setIcon(Icons::icon(Icons::Kind::Print, Qt::white, 18));
    m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px;"
                                           " padding: 0 20px; font-weight: 600; min-height: 44px; }")
                                .arg(Theme::accent.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &PurchaseinvWidget::_saveAndPrint);

    m_askChange = [state](QWidget* over, Money change, std::function<void(bool)> answer) {
        ChangeDialog::ask(over, shopCurrency(), change, QStringLiteral("Credit Supplier Wallet"), std::move(answer));
    };
    // Number, net amount and previous balance come from the booking's receipt; supplier and items
    // come from the snapshot.
    m_print = [](const PurchaseSnapshot& p, const PurchaseReceipt& r) {
        InvoicePrintWidget invoice({p.supplierName, QString::number(r.invoiceNo), p.items, QStringLiteral("Purchase"),
                                    Money::fromDouble(r.netAmount), Money::fromDouble(r.previousBalance)});
        return invoice.printInvoice();
    };
}

void PurchaseinvWidget::fail(const QString& text)
{
    NotificationWidget::show(window(), Theme::failure, NotificationWidget::Icon::Error, text);
}

void PurchaseinvWidget::_saveAndPrint()
{
    if (m_busy)
        return;
    // The Paid text is checked as typed, so a refused entry ends the press before a snapshot is
    // taken.
    if (const QString why = TillNumbers::refusal({{m_state->paidText(), QStringLiteral("Paid")}}); !why.isEmpty()) {
        fail(why);
        return;
    }
    PurchaseSnapshot purchase = m_state->snapshot();
    // Both refusals return before m_busy is set, so they have nothing to undo.
    if (const QString why = PurchaseBooking::refusal(purchase); !why.isEmpty()) {
        fail(why);
        return;
    }
    // Set before the question, so a second press while it is open is ignored.
    m_busy = true;
    if (!purchase.asksChange()) {
        book(purchase);
        return;
    }
    // Asked before the booking opens: nothing waits on a dialog inside a transaction.
    m_askChange(window(), purchase.change(), guarded(this, [this, purchase](bool wallet) mutable {
                    // The lambda has its own copy of the snapshot and is mutable, so the answer
                    // can be written into it before it is booked.
                    purchase.changeToWallet = wallet;
                    book(purchase);
                }));
}

void PurchaseinvWidget::book(const PurchaseSnapshot& purchase)
{
    // The window waits for the transaction only; the lists, cards and uploads
    // follow a piece a turn.
    const SettleInSlices sliced;
    const Result<PurchaseReceipt> receipt = PurchaseBooking::book(purchase);
    if (!receipt) {
        // Freed without resetting the till, so the same purchase can be tried again.
        m_busy = false;
        dlog(QStringLiteral("Error in _saveAndPrint: ") + receipt.error());
        fail(withReason(QStringLiteral("Failed to save purchase"), receipt.error()));
        return;
    }
    // Printing may run an event loop in which this widget is deleted; after that no member may be
    // touched.
    QPointer<PurchaseinvWidget> self(this);
    const Printing::Outcome printed = m_print(purchase, *receipt);
    if (!self)
        return;
    // An outcome that is neither failed nor ok shows no toast.
    if (printed.kind == Printing::Outcome::Kind::Failed)
        ToastHelper::showErrorToast(tk("inv_print_failed"), window());
    else if (printed.ok())
        ToastHelper::showSuccessToast(tk("inv_printed_successfully"), window());
    // Cleared before the reset and the signal, so a slot on saved finds the widget ready for
    // another save.
    m_busy = false;
    m_state->resetInvoice();
    emit saved(receipt->invoiceNo);
}
