#include "sales/SaleColumns.h"

#include "products/InvoiceColumns.h"

using namespace Qt::StringLiterals;
using PushPlans::event;
using PushPlans::listener;

namespace SaleColumns {

const EntityColumns<SalesModel>& sales()
{
    using M = SalesModel;
    static const EntityColumns<M> columns = InvoiceColumns::header<M>(
        u"CID"_s, u"CName"_s, u"COldBalance"_s, u"date"_s, [](const M& m) { return Fields::bind(m.CID); },
        [](const M& m) { return Fields::bind(m.CName); }, [](const M& m) { return Fields::bind(m.date); },
        [](const M& m) { return Fields::bind(m.updated_at); });
    return columns;
}

const EntityColumns<SalesDetailsModel>& lines()
{
    static const EntityColumns<SalesDetailsModel> columns = InvoiceColumns::line<SalesDetailsModel>();
    return columns;
}

PushListenerConfig salesPush()
{
    auto c = listener(u"SalesSyncService"_s, u"sales"_s, u"sales"_s, u"sales"_s);
    c.events = {event(u"sales"_s, u"sales"_s,
                      {u"sales"_s, u"Syncing sale with SNO: "_s, u"Invalid format or no sales data: "_s,
                       u"Error processing sales data: "_s})};
    return InvoiceColumns::keyedBySno(c, sales(), u"✅ Updated sale SNO="_s, u"✅ Inserted sale SNO="_s);
}

PushListenerConfig linesPush()
{
    auto c = listener(u"SalesDetailsSyncService"_s, u"salesDetails"_s, u"saleDetails"_s, u"sales_details"_s);
    c.events = {event(u"saleDetails"_s, u"sales_details"_s,
                      {u"salesDetails"_s, u"Syncing SNO: "_s, u"Invalid format or no sales details data: "_s,
                       u"Error processing sales details: "_s})};
    return InvoiceColumns::keyedBySno(c, lines(), u"✅ Updated sales detail SNO="_s,
                                      u"✅ Inserted sales detail SNO="_s);
}

} // namespace SaleColumns
