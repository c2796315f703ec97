#pragma once
#include "parties/ui/LedgerSource.h"
#include "widgets/ItemViews.h"

#include <QAbstractListModel>
#include <QColor>

// The transaction history of a ledger page: one model row per listed ledger
// row, with the lines of its invoice read for all rows in one query per load.
class LedgerHistoryModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Return rows list the lines of their return, from returnsBook.
    LedgerHistoryModel(InvoiceLines::Book book, InvoiceLines::Book returnsBook, QObject* parent = nullptr);

    void setEntries(QList<LedgerEntry> entries);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const LedgerEntry& entry(int row) const { return m_entries.at(row); }
    // The texts of the row's invoice lines.
    QStringList lineTexts(int row) const;
    // How many there are, without writing them (a row's height, asked for every row).
    int lineCount(int row) const;
    // The amounts at the row's right: an opening with its sign ("+500.00",
    // "-20.00"), "+120.00", "-50.00", "-5.00" (those above 0), then "Balance: ...".
    static QStringList amountTexts(const LedgerEntry& e);

private:
    const QList<InvoiceLine>& linesOf(const LedgerEntry& e) const;

    InvoiceLines::Book m_book;
    InvoiceLines::Book m_returnsBook;
    QList<LedgerEntry> m_entries;
    QHash<qint64, QList<InvoiceLine>> m_lines;
    QHash<qint64, QList<InvoiceLine>> m_returnLines; // by return number (-ino)
};

// Draws a history row; the customer rows carry the re-send button.
class LedgerHistoryDelegate : public ActionDelegate {
    Q_OBJECT
public:
    enum Action { Details, Resend };
    LedgerHistoryDelegate(const LedgerHistoryModel* model, bool resendButton, QObject* parent);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QList<ActionSpot> spots(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    static QColor kindColor(LedgerEntry::Kind kind);
    static Icons::Kind kindIcon(LedgerEntry::Kind kind);
    // The title as drawn: each line reads in its own direction.
    static QString shownTitle(const LedgerEntry& e);

private:
    const LedgerHistoryModel* m_model;
    bool m_resend;
};
