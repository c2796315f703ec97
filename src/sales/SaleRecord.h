#pragma once
#include "core/RowView.h"
#include "net/OrderedJson.h"

#include <QString>
#include <QVariantMap>

#include <optional>

// The invoice header that sales and return records share (tables "sales" and
// "sales_return"), read and uploaded through its column list (SaleColumns).
// Read leniently: a lost returned mark or a number sent as "1,234.50" would
// otherwise invite a second refund or a zero amount. Integers come from
// integers, whole reals or text; a text field holding another kind throws
// Fields::BadField. On the wire every value is a text; "updated_at" is the
// time of sending.
struct SaleRecord {
    qint64 id = 0;
    std::optional<qint64> SNO;
    std::optional<qint64> CID;
    std::optional<qint64> branchId;
    std::optional<QString> CName;
    std::optional<QString> date;
    double COldBalance = 0;
    double TotalAmount = 0;
    double Discount = 0;
    double NetAmount = 0;
    double Paid = 0;
    double Balance = 0;
    std::optional<qint64> is_deleted;
    std::optional<QString> sync_status;
    std::optional<QString> updated_at;
    std::optional<QString> server_id;

    // The row's own key: its server id, else its local id as text.
    QString key() const;
};
