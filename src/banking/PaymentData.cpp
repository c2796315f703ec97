/*
 * Writes a payment out as text, names the picker's methods and copies a payment entry onto an
 * invoice. The invoice's later questions are answered by comparing those copied strings exactly,
 * so their spelling and case matter.
 */
#include "banking/PaymentData.h"

namespace {

// Keeps an unset value ("null") apart from one set to empty text, which prints as nothing.
QString orNull(const std::optional<QString>& v)
{
    return v ? *v : QStringLiteral("null");
}

} // namespace

QString PaymentData::toString() const
{
    return QStringLiteral("PaymentData(paymentMethod: ") + paymentMethod + QStringLiteral(", chequeDetails: ")
           + orNull(chequeDetails) + QStringLiteral(", onlineService: ") + orNull(onlineService)
           + QStringLiteral(", selectedBankId: ") + (selectedBankId ? QString::number(*selectedBankId) : QStringLiteral("null"))
           + QStringLiteral(", transactionId: ") + orNull(transactionId) + QStringLiteral(", paidAmount: ")
           + paidAmount.wireOneDecimal() + QStringLiteral(", changeAmount: ") + changeAmount.wireOneDecimal()
           + QStringLiteral(", timestamp: ") + timestamp.toString(Qt::ISODateWithMs) + QLatin1Char(')');
}

QString paymentMethodName(PaymentMethod m)
{
    switch (m) {
    case PaymentMethod::cheque:
        return QStringLiteral("cheque");
    case PaymentMethod::onlineTransfer:
        return QStringLiteral("onlineTransfer");
    // Cash shares the default, so a method added to the enum without its own case would be named
    // "cash".
    default:
        return QStringLiteral("cash");
    }
}

// Replaces all three fields, so a service or account from an earlier entry does not linger.
// paymentType is left as it was and must be set separately.
void InvoicePayment::takePayment(const PaymentData& payment)
{
    paymentMethod = payment.paymentMethod;
    onlineService = payment.onlineService.value_or(QString());
    bankAccountId = payment.selectedBankId;
}

bool InvoicePayment::isCredit() const
{
    return paymentType == QLatin1String("Credit");
}

bool InvoicePayment::byBankTransfer() const
{
    // An invoice of type "Cash" gives false even if "Online" and "Bank Transfer" are still set
    // from an entry. The account is not looked at here.
    return isCredit() && paymentMethod == QLatin1String("Online") && onlineService == QLatin1String("Bank Transfer");
}
