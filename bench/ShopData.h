// A busy shop's data for the benchmarks: products and ledger rows as the server
// sends them and as the tables hold them, and a local HTTP stand-in that serves
// them from its own thread.
#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QThread>

class QTcpServer;

namespace ShopData {

inline const char* const kWords[] = {"Basmati Rice", "Green Tea", "Sugar", "Cooking Oil", "Lentils", "Soap",
                                     "Shampoo", "Biscuits", "Milk Powder", "Chili Sauce", "Matches", "Detergent",
                                     "Flour", "Salt", "Toothpaste", "Candles", "Noodles", "Jam", "Honey", "Coffee"};
inline const char* const kCategories[] = {"Grocery", "Drinks", "Household", "Personal Care", "Snacks", "Dairy",
                                          "Spices", "Bakery"};
inline const char* const kBrands[] = {"Shan", "National", "Lipton", "Nestle", "Unilever", "Dalda", "Tapal", "Olpers",
                                      "Knorr", "Peek Freans", "Sufi", "Mitchells"};

inline qint64 productId(int i) { return 1733011200123000000LL + i; }
inline qint64 itemCode(int i) { return 8900000000000LL + qint64(i) * 7; }
// "Green Tea 1", "Sugar 2", ...: twenty words over the catalogue.
QString productName(int i);

// A product as the server sends it; `edition` changes its values (the update path).
QJsonObject product(int i, int edition = 0);
// A stock movement as the server sends it, dated over a year; `edition` makes
// it newer (the update path of a newer-wins merge).
QJsonObject ledgerRow(int i, int products, int edition = 0);

QJsonArray products(int n, int edition = 0);
QJsonArray ledger(int n, int products, int edition = 0);

// The server's reply around a list: {"success": true, "data": [...]}.
QByteArray envelope(const QJsonArray& data);

// The plain SQLite work: every row written with its columns in one transaction.
void insertProducts(const QJsonArray& rows);
void insertLedger(const QJsonArray& rows);

// The bytes of every value of a table: what its rows are without any overhead.
double rawMb(const QString& table);

// Answers every request with the JSON body of the first key its path contains
// ("" for any other), from a thread of its own so that serving never holds the
// measured thread.
class ReplyServer {
public:
    explicit ReplyServer(QHash<QByteArray, QByteArray> bodies);
    ~ReplyServer();
    quint16 port() const { return m_port; }

private:
    void accept();

    QHash<QByteArray, QByteArray> m_bodies;
    QObject m_context;
    QThread m_thread;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
};

} // namespace ShopData
