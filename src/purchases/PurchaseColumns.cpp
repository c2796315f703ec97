#include "purchases/PurchaseColumns.h"

#include "products/InvoiceColumns.h"

using namespace Qt::StringLiterals;
using PushPlans::event;
using PushPlans::listener;

namespace PurchaseColumns {

const EntityColumns<PurchaseModel>& purchases()
{
    using M = PurchaseModel;
    static const EntityColumns<M> columns = InvoiceColumns::header<M>(
        u"SID"_s, u"SName"_s, u"SOldBalance"_s, u"Date"_s, [](const M& m) { return Fields::bind(m.SID); },
        [](const M& m) { return Fields::bind(m.SName); }, [](const M& m) { return Fields::bind(m.Date); },
        [](const M& m) { return Fields::bind(m.updatedAt); });
    return columns;
}

const EntityColumns<PurchaseDetailsModel>& lines()
{
    static const EntityColumns<PurchaseDetailsModel> columns = InvoiceColumns::line<PurchaseDetailsModel>();
    return columns;
}

PushListenerConfig purchasesPush()
{
    auto c = listener(u"PurchaseSyncService"_s, u"purchase"_s, u"purchases"_s, u"purchases"_s);
    c.events = {event(u"purchases"_s, u"purchase"_s,
                      {u"purchase"_s, u"Syncing SNO: "_s, u"Invalid format or no purchase data: "_s,
                       u"Error processing purchase data: "_s})};
    c.keepsNoLocalId = true;
    return InvoiceColumns::keyedBySno(c, purchases(), u"✅ Updated purchase SNO="_s, u"✅ Inserted purchase SNO="_s);
}

PushListenerConfig linesPush()
{
    auto c = listener(u"PurchaseDetailsSyncService"_s, u"purchase_details"_s, u"purchaseDetails"_s,
                      u"purchase_details"_s);
    c.events = {event(u"purchaseDetails"_s, u"purchase_details"_s,
                      {u"purchase_details"_s, u"Syncing SNO: "_s, u"Invalid format or no data: "_s,
                       u"Error processing data: "_s})};
    return InvoiceColumns::keyedBySno(c, lines(), u"✅ Updated purchase_detail SNO="_s,
                                      u"✅ Inserted purchase_detail SNO="_s);
}

} // namespace PurchaseColumns
