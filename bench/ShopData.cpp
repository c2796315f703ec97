/*
 * Makes products and stock-ledger rows as JSON, writes them into the database, and plays the
 * server that sends them. A row depends only on its index and an edition number: the same index in
 * a later edition keeps its ids but gets new figures and a newer updated_at, as a changed row
 * would. envelope() wraps an array as a reply body, which ReplyServer hands out over local HTTP
 * from a thread of its own, while the insert functions take the same arrays straight to the
 * tables.
 */
#include "ShopData.h"

#include <QDateTime> // Constants.h uses QDate without including it

#include "core/Booking.h"
#include "core/Sql.h"

#include <QJsonDocument>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>
#include <memory>

namespace ShopData {

namespace {

// Prepares the statement once and runs it for each object in one transaction. The list from values
// must follow the order of the question marks.
void insertAll(const QString& statement, const QJsonArray& rows,
               const std::function<QVariantList(const QJsonObject&)>& values)
{
    Booking booking;
    sql::Prepared ins(statement);
    for (const QJsonValue& v : rows)
        ins.exec(values(v.toObject()));
    booking.commit();
}

} // namespace

QString productName(int i)
{
    // The word repeats every 20 products and the number keeps the name unique: index 25 gives word
    // 5 and "25".
    return QString::fromLatin1(kWords[i % 20]) + QLatin1Char(' ') + QString::number(i);
}

QJsonObject product(int i, int edition)
{
    QJsonObject o;
    o["id"] = productId(i);
    // The same form as BusyShop's products have, so both ways of filling the table agree on the
    // server ids.
    o["server_id"] = QString(QStringLiteral("1733011200123_local_") + QString::number(i));
    o["item_code"] = itemCode(i);
    o["item_name"] = productName(i);
    o["category"] = QString::fromLatin1(kCategories[i % 8]);
    o["manufacture"] = QString::fromLatin1(kBrands[(i / 3) % 12]);
    o["brand"] = QString::fromLatin1(kBrands[i % 12]);
    // Prices and quantity rise by the edition: product 7 costs 107 in edition 0 and 108 in edition
    // 1.
    o["p_price"] = 100.0 + i % 500 + edition;
    o["s_price"] = 120.0 + i % 500 + edition;
    o["margin"] = 20.0;
    o["quantity"] = double(i % 300) + 0.5 + edition;
    o["low_quantity_threshold"] = 5;
    o["unit"] = i % 4 == 0 ? QStringLiteral("kg") : QStringLiteral("pcs");
    o["date"] = QStringLiteral("03-07-2025");
    o["branchId"] = 1;
    o["is_deleted"] = 0;
    // The edition sets the month, so edition 1 is dated 2026-02-01. It must stay between 0 and 8,
    // as the month has room for one digit after the 0.
    o["updated_at"] = QString(QStringLiteral("2026-0") + QString::number(1 + edition) + QStringLiteral("-01T10:00:00.000Z"));
    return o;
}

QJsonObject ledgerRow(int i, int products, int edition)
{
    // Counted from a fixed day, so these rows are the same on every run; index 365 is January 1
    // again.
    const QDate day = QDate(2025, 1, 1).addDays(i % 365);
    QJsonObject o;
    // Sent as text, like invoice_no, item_code and branchId. The number is above 2^53, where a
    // double can no longer hold every whole number.
    o["sno"] = QString::number(1733011200123000000LL + i);
    o["invoice_no"] = QString::number(i / 20);
    o["item_code"] = QString::number(itemCode(i % products));
    o["server_id"] = QString(QStringLiteral("led_") + QString::number(i));
    o["available_quantity"] = 40.0 + edition;
    o["purchase_quantity"] = i % 5 == 0 ? 10.0 : 0.0;
    o["margin"] = 2.5;
    o["purchase_return"] = 0.0;
    o["sale_quantity"] = i % 5 == 0 ? 0.0 : 1.0 + i % 3;
    o["sale_return"] = 0.0;
    o["remaining_quantity"] = 39.0 + edition;
    o["description"] = QString(QStringLiteral("Sold 1.00 to Walk-in Customer (Invoice #") + QString::number(i / 20)
                               + QStringLiteral(")"));
    o["date"] = day.toString(QStringLiteral("MM-dd-yyyy"));
    o["time"] = QTime(8 + i % 12, i % 60, i % 60).toString(QStringLiteral("HH:mm:ss"));
    o["branchId"] = QStringLiteral("1");
    o["is_deleted"] = 0;
    // Here the edition is the last digit of the milliseconds, .000 or .001, so it must be a single
    // digit.
    o["updated_at"] = QString(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("T10:00:00.00")
                              + QString::number(edition) + QStringLiteral("Z"));
    return o;
}

QJsonArray products(int n, int edition)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(product(i, edition));
    return a;
}

QJsonArray ledger(int n, int products, int edition)
{
    QJsonArray a;
    for (int i = 0; i < n; ++i)
        a.append(ledgerRow(i, products, edition));
    return a;
}

QByteArray envelope(const QJsonArray& data)
{
    return QJsonDocument(QJsonObject{{"success", true}, {"data", data}}).toJson(QJsonDocument::Compact);
}

void insertProducts(const QJsonArray& rows)
{
    insertAll(QStringLiteral("INSERT INTO products (id, item_code, item_name, category, manufacture, brand, p_price, "
                             "s_price, margin, quantity, low_quantity_threshold, unit, date, branchId, server_id, "
                             "is_deleted, sync_status, updated_at) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,'synced',?)"),
              rows, [](const QJsonObject& o) {
                  // toInteger() keeps all the digits of a 64-bit id, which a detour through double
                  // might not.
                  return QVariantList{o["id"].toInteger(), o["item_code"].toInteger(), o["item_name"].toString(),
                                      o["category"].toString(), o["manufacture"].toString(), o["brand"].toString(),
                                      o["p_price"].toDouble(), o["s_price"].toDouble(), o["margin"].toDouble(),
                                      o["quantity"].toDouble(), o["low_quantity_threshold"].toDouble(),
                                      o["unit"].toString(), o["date"].toString(), o["branchId"].toInteger(),
                                      o["server_id"].toString(), o["updated_at"].toString()};
              });
}

void insertLedger(const QJsonArray& rows)
{
    insertAll(QStringLiteral("INSERT INTO product_ledger (sno, invoice_no, item_code, sync_status, is_deleted, "
                             "updated_at, server_id, available_quantity, purchase_quantity, margin, purchase_return, "
                             "sale_quantity, sale_return, remaining_quantity, description, date, time, branchId) "
                             "VALUES (?,?,?,'synced',0,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
              rows, [](const QJsonObject& o) {
                  // The four fields that ledgerRow() sends as text are read as text and then
                  // converted; a JSON number in their place would become 0.
                  return QVariantList{o["sno"].toString().toLongLong(), o["invoice_no"].toString().toLongLong(),
                                      o["item_code"].toString().toLongLong(), o["updated_at"].toString(),
                                      o["server_id"].toString(), o["available_quantity"].toDouble(),
                                      o["purchase_quantity"].toDouble(), o["margin"].toDouble(),
                                      o["purchase_return"].toDouble(), o["sale_quantity"].toDouble(),
                                      o["sale_return"].toDouble(), o["remaining_quantity"].toDouble(),
                                      o["description"].toString(), o["date"].toString(), o["time"].toString(),
                                      o["branchId"].toString().toLongLong()};
              });
}

double rawMb(const QString& table)
{
    double bytes = 0;
    // A table's name can't be bound as a parameter, so it is joined into the statement.
    SQLite::Statement st(sql::db(), QString(QStringLiteral("SELECT * FROM ") + table).toStdString());
    while (st.executeStep()) {
        // Adds up the values alone, without page or index overhead. SQLite gives a number's size
        // as the length of its text, so 100000 counts as 6 bytes.
        for (int c = 0; c < st.getColumnCount(); ++c)
            bytes += st.getColumn(c).isNull() ? 0 : st.getColumn(c).getBytes();
    }
    return bytes / (1024.0 * 1024.0);
}

ReplyServer::ReplyServer(QHash<QByteArray, QByteArray> bodies)
    : m_bodies(std::move(bodies))
{
    // The context object lives in the new thread, so calls invoked on it run there. The server is
    // made in such a call to have its connections handled by that thread, and the blocking call
    // makes sure m_port is set when the constructor returns.
    m_context.moveToThread(&m_thread);
    m_thread.start();
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            m_server = new QTcpServer;
            QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] { accept(); });
            // Without a port given, the system picks a free one.
            m_server->listen(QHostAddress::LocalHost);
            m_port = m_server->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

ReplyServer::~ReplyServer()
{
    // The server must be deleted in its own thread, and before quit(): a blocking call to a thread
    // whose event loop has ended would never return. For the same reason the destructor must not
    // run in that thread itself.
    QMetaObject::invokeMethod(&m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void ReplyServer::accept()
{
    // One signal may stand for several waiting connections, so all of them are taken.
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        // A request may arrive in pieces, so they are gathered here; the slot shares ownership and
        // keeps the buffer alive between calls.
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, buffer] {
            *buffer += s->readAll();
            // The blank line ends the headers; until it is there, wait for more.
            if (!buffer->contains("\r\n\r\n"))
                return;
            // The second word of "GET /x HTTP/1.1" is "/x"; value() gives an empty path when there
            // is none.
            const QByteArray path = buffer->split(' ').value(1);
            QByteArray body;
            // The last key found in the path wins, and a hash has no fixed order, so one path
            // should contain only one of the keys. A path without a match gets an empty body,
            // still with status 200.
            for (auto it = m_bodies.cbegin(); it != m_bodies.cend(); ++it) {
                if (path.contains(it.key()))
                    body = it.value();
            }
            s->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                     + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // Closes only after the reply has been written out, so each connection carries one
            // request.
            s->disconnectFromHost();
        });
        // Deleted later, from the event loop, because the socket is still sending its own signal
        // here.
        QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
    }
}

} // namespace ShopData
