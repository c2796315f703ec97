#include "parties/ui/PartyListModel.h"

PartyListModel::PartyListModel(PartyDisplay::Kind kind, QStringList headings,
                               std::function<QList<PartyDisplay::Row>()> source, QObject* parent)
    : RefreshingTableModel(ColumnCount, parent)
    , m_kind(kind)
    , m_headings(std::move(headings))
    , m_source(std::move(source))
{
    reload();
}

QVariant PartyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const PartyDisplay::Row& p = m_rows.at(index.row());
    const int column = index.column();
    if (role == Qt::DisplayRole) {
        switch (column) {
        case Name:
            return PartyDisplay::shownName(m_kind, p.name);
        case Phone:
            return p.phone && !p.phone->isEmpty() ? *p.phone : QStringLiteral("-");
        case Address:
            return p.address && !p.address->isEmpty() ? *p.address : QStringLiteral("-");
        case Balance:
            return PartyDisplay::balanceText(p.balance);
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole && column == Balance)
        return PartyDisplay::balanceColor(m_kind, p.balance);
    if (role == Qt::TextAlignmentRole)
        return int((column >= Balance ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}

QVariant PartyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headings.at(section);
    if (role == Qt::TextAlignmentRole)
        return int(ItemViews::headingAlignment(section >= Balance ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return {};
}
