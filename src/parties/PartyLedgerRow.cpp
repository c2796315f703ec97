/*
 * Converts the columns both ledger sides share, from a database or server row into the fields and
 * from the fields into the pairs sent to the server. The party's id and the side's own amount are
 * not read here; sharedPayload() takes them as arguments, with the keys to send them under.
 */
#include "parties/PartyLedgerRow.h"

#include "core/Fields.h"
#include "core/TimeUtil.h"

using namespace PartyFields;

void PartyLedgerRow::readShared(const sql::RowView& row, const QString& updatedAtFallback)
{
    // A missing or unreadable amount counts as 0.
    const auto real = [&](const char* key) { return Fields::parseDouble(row.value(key)).value_or(0.0); };
    const auto text = [&](const char* key) { return Fields::toText(row.value(key)); };
    sno = Fields::parseInt(row.value("sno")).value_or(0);
    // Stays empty when the column holds no number, where sno falls back to 0.
    ino = Fields::parseInt(row.value("ino"));
    branchId = Fields::parseInt(row.value("branchId"));
    server_id = text("server_id");
    payment = real("payment");
    return_amount = real("return_amount");
    balance = real("balance");
    // Read in this order on every row, so a statement's column look-ups stay one compare each.
    const auto storedType = text("payment_type");
    const auto sentType = text("paymentType");
    // The type may arrive under either name; payment_type wins when both are there.
    payment_type = storedType.value_or(sentType.value_or(QString()));
    description = text("description").value_or(QString());
    date = text("date").value_or(QString());
    time = text("time").value_or(QString());
    is_deleted = Fields::parseInt(row.value("is_deleted")).value_or(0);
    // A row that doesn't state its sync status counts as still to be uploaded.
    sync_status = text("sync_status").value_or(QStringLiteral("pending"));
    updated_at = text("updated_at").value_or(updatedAtFallback);
}

// Amounts travel as text, and the type goes out as "paymentType", the second name readShared()
// accepts. The branch and server_id come as JSON values, so the caller decides whether they are
// null. updated_at is the moment the payload is built, not the row's own stamp.
Pairs PartyLedgerRow::sharedPayload(const QString& partyKey, const QString& partyId, const QString& raiseKey,
                                    double raise, const QJsonValue& branch, const QJsonValue& serverId) const
{
    return {{QStringLiteral("sno"), QString::number(sno)},
            {QStringLiteral("ino"), Fields::intText(ino)},
            {QStringLiteral("branchId"), branch},
            {partyKey, partyId},
            {raiseKey, Fields::moneyText(raise)},
            {QStringLiteral("payment"), Fields::moneyText(payment)},
            {QStringLiteral("return_amount"), Fields::moneyText(return_amount)},
            {QStringLiteral("balance"), Fields::moneyText(balance)},
            {QStringLiteral("paymentType"), payment_type},
            {QStringLiteral("description"), description},
            {QStringLiteral("date"), date},
            {QStringLiteral("time"), time},
            {QStringLiteral("is_deleted"), is_deleted},
            {QStringLiteral("updated_at"), TimeUtil::nowUtcIso()},
            {QStringLiteral("server_id"), serverId}};
}
