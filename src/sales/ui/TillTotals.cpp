/*
 * Lays out the sale's sums, the paid amount, the credit payment panel and the closing buttons, and
 * mirrors the state in them. The constructor builds everything once; typing in the two fields and
 * the panel's reports go to the state, and sync() brings the resulting figures back. The sums are
 * not worked out here: each is read from the state. Saving is not wired here either; the save bar
 * is only created and handed out through saveBar().
 */
#include "sales/ui/TillTotals.h"

#include "banking/ui/PaymentWidget.h"
#include "core/ShopCurrency.h"
#include "sales/SalesInvoiceScreenState.h"
#include "sales/ui/SaleInvWidget.h"
#include "widgets/DialogFrame.h"
#include "widgets/FieldFocus.h"
#include "widgets/TillFields.h"
#include "widgets/Icons.h"
#include "widgets/Theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QColor kOrange(0xEF, 0x6C, 0x00);
const QColor kPurple(0x6A, 0x1B, 0x9A);
const QColor kBlue(0x15, 0x65, 0xC0);
} // namespace

// Appends a caption and a figure to the row in m_columns and returns the figure's label for sync()
// to fill. m_columns and its layout must exist already, and the order of the calls is the order
// from left to right.
QLabel* TillTotals::amountColumn(const QString& label, const QColor& color, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(label, box);
    title->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    auto* value = new QLabel(box);
    // The muted colour is meant for the caption alone; its figure is written in black to stay
    // readable.
    value->setStyleSheet(QStringLiteral("font-weight: 700; font-size: 16px; color: %1;")
                             .arg(color == Theme::muted ? QStringLiteral("black") : color.name()));
    column->addWidget(title);
    column->addWidget(value);
    // Keeps caption and figure at the top when a neighbouring column is taller.
    column->addStretch(1);
    m_columns->layout()->addWidget(box);
    return value;
}

TillTotals::TillTotals(SalesInvoiceScreenState* state, QWidget* parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("totalsCard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 12, 16, 12);
    outer->setSpacing(12);
    m_columns = new QWidget(this);
    auto* row = new QHBoxLayout(m_columns);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    outer->addWidget(m_columns);

    m_subtotal = amountColumn(QStringLiteral("Subtotal:"), Theme::muted, m_columns);
    m_subtotal->setObjectName(QStringLiteral("subtotal"));
    m_productDiscount = amountColumn(QStringLiteral("Product Discount:"), kOrange, m_columns);
    m_productDiscount->setObjectName(QStringLiteral("productDiscount"));

    // Built by hand because it holds a field with a suffix, where amountColumn() makes a plain
    // label.
    auto* grandBox = new QWidget(m_columns);
    auto* grandColumn = new QVBoxLayout(grandBox);
    grandColumn->setContentsMargins(0, 0, 0, 0);
    auto* grandTitle = new QLabel(QStringLiteral("Grand Discount:"), grandBox);
    grandTitle->setStyleSheet(QStringLiteral("color: %1;").arg(kPurple.name()));
    auto* grandRow = new QHBoxLayout();
    m_grand = new QLineEdit(grandBox);
    m_grand->setObjectName(QStringLiteral("grandDiscountField"));
    m_grand->setFixedWidth(100);
    m_grand->setAlignment(Qt::AlignCenter);
    m_grand->setStyleSheet(QStringLiteral("QLineEdit { font-weight: 700; border: none; border-bottom: 1px solid %1;"
                                          " background: transparent; }")
                               .arg(kPurple.name()));
    m_grandSuffix = new QLabel(grandBox);
    grandRow->addWidget(m_grand);
    grandRow->addWidget(m_grandSuffix);
    grandRow->addStretch(1);
    grandColumn->addWidget(grandTitle);
    grandColumn->addLayout(grandRow);
    grandColumn->addStretch(1);
    // Added between the calls for Product Discount and Net Total, which is what puts it between
    // them on the screen.
    row->addWidget(grandBox);

    m_net = amountColumn(QStringLiteral("Net Total:"), kBlue, m_columns);
    m_net->setObjectName(QStringLiteral("netTotal"));

    const TillFields::Labelled paid = TillFields::make(QStringLiteral("Paid"), QStringLiteral("paidField"), m_columns);
    m_paid = paid.edit;
    m_paid->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FieldFocus::selectsNumbers({m_grand, m_paid});
    // A child of the field itself and in no layout, so sync() has to size and place it.
    m_paidPrefix = new QLabel(m_paid);
    m_paidError = new QLabel(paid.box);
    m_paidError->setObjectName(QStringLiteral("paidError"));
    m_paidError->setStyleSheet(QStringLiteral("color: %1; font-size: 11px;").arg(Theme::failure.name()));
    // It comes and goes as Paid is emptied and typed: the cart above keeps its rows.
    DialogFrame::keepRoom(m_paidError);
    m_change = new QLabel(paid.box);
    m_change->setObjectName(QStringLiteral("changeLabel"));
    paid.box->layout()->addWidget(m_paidError);
    paid.box->layout()->addWidget(m_change);
    row->addWidget(paid.box);
    // Runs once all five columns are in the row, so each gets an equal share of the width; a
    // column added after it would get none.
    for (int i = 0; i < row->count(); ++i)
        row->setStretch(i, 1);

    // The panel's reports go straight to the state. The state pointer is set before the
    // constructor's body, so even a report made at once finds it.
    m_payment = new PaymentWidget([this](const PaymentData& data) { m_state->setPaymentData(data); }, this);
    m_payment->setObjectName(QStringLiteral("paymentWidget"));
    outer->addWidget(m_payment);

    auto* actions = new QHBoxLayout();
    actions->setSpacing(12);
    actions->addStretch(1);
    m_reset = new QPushButton(Icons::icon(Icons::Kind::Sync, Theme::danger, 18), QStringLiteral("Reset"), this);
    m_reset->setObjectName(QStringLiteral("resetButton"));
    m_reset->setMinimumSize(120, 48);
    m_reset->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; color: %1; border-radius: 8px;"
                                          " background: white; padding: 0 16px; }")
                               .arg(Theme::danger.name()));
    m_bar = new SaleInvWidget(this);
    actions->addWidget(m_reset);
    actions->addWidget(m_bar);
    outer->addLayout(actions);

    connect(m_grand, &QLineEdit::textEdited, this, [this](const QString& t) { m_state->editGrandDiscount(t); });
    // The comma runs the call and then gives true as the handler's answer.
    TillFields::onKeys(m_grand, [this] { return m_state->grandDiscountEntered(), true; });
    connect(m_paid, &QLineEdit::textEdited, this, [this](const QString& t) { m_state->editPaid(t); });
    connect(m_reset, &QPushButton::clicked, this, [this] { m_state->resetInvoice(); });
    // Tied to the state's signal rather than to the Reset button, so a reset after a saved sale
    // clears the panel too.
    connect(m_state, &SalesInvoiceScreenState::invoiceReset, m_payment, &PaymentWidget::reset);
}

// Rewrites all the figures and texts from the state, and may ask the payment panel for its data
// afterwards.
void TillTotals::sync()
{
    const SalesInvoiceScreenState& s = *m_state;
    const QString currency = shopCurrency();
    m_subtotal->setText(s.totalAmount().withCurrency(currency));
    m_productDiscount->setText(s.totalProductDiscount().withCurrency(currency));
    m_net->setText(s.netAmount().withCurrency(currency));
    TillFields::show(m_grand, s.grandDiscountText());
    // The mode is the same one the entry row's discount button shows, so switching it there
    // changes this suffix as well.
    m_grandSuffix->setText(s.discountMode() == DiscountMode::percent ? QStringLiteral("%") : currency);
    TillFields::show(m_paid, s.paidText());
    m_paidPrefix->setText(currency + QLatin1Char(' '));
    // Outside a layout a label doesn't grow with its text; it is resized before its width and
    // height are used below.
    m_paidPrefix->adjustSize();
    // Centres the currency in the field's present height: a field 40 high and a label 16 high give
    // a top of 12.
    m_paidPrefix->move(10, (m_paid->height() - m_paidPrefix->height()) / 2);
    // Moves the typed figures in by the prefix's width plus 4, so that a longer currency pushes
    // them further from the edge.
    m_paid->setTextMargins(m_paidPrefix->width() + 4, 0, 0, 0);
    const QString error = s.paidError();
    m_paidError->setText(error);
    m_paidError->setVisible(!error.isEmpty());
    TillFields::showChange(m_change, s.changeAmount(), currency);
    const bool credit = s.paymentType() == QLatin1String("Credit");
    // The panel is hidden, not emptied, for a cash sale; what was entered in it is still there
    // when credit is chosen again.
    m_payment->setVisible(credit);
    // The panel reports once when first shown; back to credit, it is read again.
    if (credit && !s.paymentData())
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Asked again because this runs from the event loop, after sync() has returned: by
                // then the sale may be back to cash, or the panel may have reported by itself.
                // Queuing also keeps the state from being changed in the middle of a sync().
                if (m_state->isCredit() && !m_state->paymentData())
                    m_state->setPaymentData(m_payment->submitPayment());
            },
            Qt::QueuedConnection);
}
