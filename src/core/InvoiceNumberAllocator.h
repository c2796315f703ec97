#pragma once
#include <QList>
#include <QString>

// Invoice numbers that never repeat. The first candidate (the till's clock
// tail, an exchange's clock) moves on by one while a table already holds it;
// after a few held in a row, the number is the one past the highest held, so
// a long run of numbers given in order never costs a read for each.
// Call it inside the booking that stores the number, so nothing can take it
// between the look-up and the insert. The tables are parameters: sales and
// purchases each allocate from theirs.
class InvoiceNumberAllocator {
public:
    struct Taken {
        QString table;
        QString column = QStringLiteral("SNO");
        bool negated = false; // the table holds the number negated (return records)
    };

    explicit InvoiceNumberAllocator(QList<Taken> taken);
    // The sales (their numbers) and the return records (the negated numbers).
    static InvoiceNumberAllocator forSales();
    // The return and exchange records.
    static InvoiceNumberAllocator forExchanges();
    // The purchases (their numbers) and the purchase returns (the negated numbers).
    static InvoiceNumberAllocator forPurchases();

    qint64 allocate(qint64 candidate) const;
    // The till's candidate: the last seven digits of the clock in milliseconds.
    static qint64 clockTail();

private:
    static constexpr int kNearTries = 16;
    bool isTaken(qint64 number) const;
    qint64 highestTaken() const;
    QList<Taken> m_taken;
};
