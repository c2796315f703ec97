#pragma once
#include "core/Log.h"
#include "purchases/PurchaseModel.h"
#include "widgets/ItemViews.h"
#include "widgets/ListWindowModel.h"

#include <QColor>

#include <functional>

// The rows of the purchase and purchase-return lists, one model for the table
// and the card grid: a window over the table read a page at a time. Texts are
// made when a row is drawn, so a long list costs nothing until it shows.
namespace PurchaseListRows {

enum class Kind { Purchases, Returns };
enum Action { Print, CreateReturn, Details };
enum Role {
    ReturnedRole = Qt::UserRole + 1, // a returned purchase: grey, no return, no details
    StatusRole,                      // PurchaseStatus as int (purchases only)
    TitleRole,                       // "PURCHASE #12", "PRETURN #-12"
    SupplierRole,
    DateRole,
    AmountRole,
};

inline const QColor orange {0xEF, 0x6C, 0x00};
inline const QColor green {0x2E, 0x7D, 0x32};
inline const QColor grey {0x9E, 0x9E, 0x9E};

// The columns of a kind, in order (the headings).
QStringList headings(Kind kind);
// The card columns by window width: 4 above 1600, 3 above 1200, else 2.
int gridColumns(int windowWidth);

} // namespace PurchaseListRows

class PurchaseRowsModelBase : public ListWindowModel {
    Q_OBJECT
public:
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    PurchaseListRows::Kind kind() const { return m_kind; }
    int actionsColumn() const { return columnCount() - 1; }
    virtual PurchaseHeader header(int row) const = 0;
    virtual bool returned(int row) const = 0;

protected:
    PurchaseRowsModelBase(PurchaseListRows::Kind kind, ListQuery query, QObject* parent);

private:
    PurchaseListRows::Kind m_kind;
    QString m_currency;
};

// A row read as its record; a row that does not read is logged and shown empty.
template <class Record>
class PurchaseRowsModel : public PurchaseRowsModelBase {
public:
    PurchaseRowsModel(PurchaseListRows::Kind kind, ListQuery query, QObject* parent = nullptr)
        : PurchaseRowsModelBase(kind, std::move(query), parent)
    {
    }
    Record record(int row) const
    {
        try {
            return Record::fromMap(rowAt(row));
        } catch (const std::exception& e) {
            dlog(QStringLiteral("Error reading a listed purchase: ") + QString::fromUtf8(e.what()));
            return {};
        }
    }
    PurchaseHeader header(int row) const override { return record(row); }
    bool returned(int row) const override
    {
        if constexpr (requires(const Record& r) { r.isReturned; })
            return record(row).isReturned;
        return false;
    }
};

// A table row: texts per column, the status chip, and at the end the print
// and create-return icons and the "Details" button.
class PurchaseRowDelegate : public ActionDelegate {
    Q_OBJECT
public:
    PurchaseRowDelegate(const PurchaseRowsModelBase* model, QObject* parent);
    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const PurchaseRowsModelBase* m_model;
};

// A grid card: number, supplier, status, date and amount, then the actions.
class PurchaseCardDelegate : public ActionDelegate {
    Q_OBJECT
public:
    PurchaseCardDelegate(const PurchaseRowsModelBase* model, QObject* parent);
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const PurchaseRowsModelBase* m_model;
};
