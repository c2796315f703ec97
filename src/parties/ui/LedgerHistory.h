#pragma once
#include "parties/ui/LedgerSource.h"
#include "widgets/ItemViews.h"
#include "widgets/ListWindowModel.h"

#include <QColor>

// The transaction history of a ledger page: one model row per listed ledger
// row, read a window at a time; the rows as shown and the lines of their
// invoices are made a page of rows at a time (the lines in one query per
// page), for the few pages in view.
class LedgerHistoryModel : public ListWindowModel {
    Q_OBJECT
public:
    // Return rows list the lines of their return, from returnsBook.
    LedgerHistoryModel(ListQuery query, bool customer, InvoiceLines::Book book, InvoiceLines::Book returnsBook,
                       QObject* parent = nullptr);

    // Lists the rows that pass: from the top when they are other rows than
    // before, else read again in place.
    void show(const MoneyCondition& rows);
    LedgerEntry entry(int row) const;
    // The texts of the row's invoice lines.
    QStringList lineTexts(int row) const;
    // How many there are, without writing them (a row's height, asked for every row).
    int lineCount(int row) const;
    // The amounts at the row's right: an opening with its sign ("+500.00",
    // "-20.00"), "+120.00", "-50.00", "-5.00" (those above 0), then "Balance: ...".
    static QStringList amountTexts(const LedgerEntry& e);

private:
    // A page of rows as shown, with the lines of their invoices.
    struct Page {
        QList<LedgerEntry> entries;
        QHash<qint64, QList<InvoiceLine>> lines;
        QHash<qint64, QList<InvoiceLine>> returnLines; // by return number (-ino)
    };
    const Page& pageOf(int row) const;
    QList<InvoiceLine> linesOf(int row) const;

    bool m_customer;
    InvoiceLines::Book m_book;
    InvoiceLines::Book m_returnsBook;
    MoneyCondition m_shown;
    mutable QHash<int, Page> m_pages; // a few, like the rows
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
