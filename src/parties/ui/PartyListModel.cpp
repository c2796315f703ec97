/*
 * Turns the rows of a party query into table cells: text, alignment and the colour of the balance.
 * columnsOf() gives the base model one function per column, each of which converts the SQL row
 * with the page's own toParty before picking its field. headerData() aligns the headings by the
 * same rule as the cells.
 */
#include "parties/ui/PartyListModel.h"

#include "widgets/ItemViews.h"

namespace {

QList<ListColumn> columnsOf(PartyDisplay::Kind kind, const QStringList& headings, const PartyListModel::ToParty& toParty)
{
    QList<ListColumn> out;
    for (int column = 0; column < PartyListModel::ColumnCount; ++column) {
        // Everything is captured by value, because the functions live on in the model after
        // columnsOf() has returned. Alignment is right from Balance (3) on and left for columns 0
        // to 2.
        out << ListColumn{headings.value(column), [kind, column, toParty](const sql::Row& row, int role) -> QVariant {
                              if (role == Qt::TextAlignmentRole)
                                  return int((column >= PartyListModel::Balance ? Qt::AlignRight : Qt::AlignLeft)
                                             | Qt::AlignVCenter);
                              // Other roles leave before toParty runs, so a row is converted only
                              // for text or for the balance's colour.
                              if (role != Qt::DisplayRole && !(role == Qt::ForegroundRole && column == PartyListModel::Balance))
                                  return {};
                              const PartyDisplay::Row p = toParty(row);
                              if (role == Qt::ForegroundRole)
                                  return PartyDisplay::balanceColor(kind, p.balance);
                              switch (column) {
                              case PartyListModel::Name:
                                  return PartyDisplay::shownName(kind, p.name);
                              case PartyListModel::Phone:
                                  return p.phone && !p.phone->isEmpty() ? *p.phone : QStringLiteral("-");
                              case PartyListModel::Address:
                                  return p.address && !p.address->isEmpty() ? *p.address : QStringLiteral("-");
                              case PartyListModel::Balance:
                                  return PartyDisplay::balanceText(p.balance);
                              default:
                                  return {};
                              }
                          }};
    }
    return out;
}

} // namespace

// The base is initialised first and copies toParty into the columns; only afterwards is it moved
// into the member. Moving it earlier would leave the columns with an empty function.
PartyListModel::PartyListModel(PartyDisplay::Kind kind, const QStringList& headings, ListQuery query, ToParty toParty,
                               QObject* parent)
    : ListWindowModel(std::move(query), columnsOf(kind, headings, toParty), parent)
    , m_kind(kind)
    , m_toParty(std::move(toParty))
{
}

QVariant PartyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections outside the five columns fall through to the base class.
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole && section >= 0 && section < ColumnCount)
        return int(ItemViews::headingAlignment(section >= Balance ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return ListWindowModel::headerData(section, orientation, role);
}
