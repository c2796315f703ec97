// Searching 100,000 sales (--scale N: N times as many) as the sales list does,
// beside a plain SQLite LIKE count over the same three texts: the count on one
// thread (the read's cost wherever it runs), how long the keystroke holds the
// window's thread (the list model reads a short count at once and a longer
// one aside) and when the rows arrive. Texts beyond ASCII are compared
// case-folded by a function; the LIKE beside them folds ASCII only, so it
// finds fewer rows: only its cost is the reference there.
#include "BenchKit.h"

#include "core/Booking.h"
#include "core/Sql.h"
#include "sales/SaleListView.h"
#include "sales/SalesModel.h"
#include "widgets/ListWindowModel.h"

#include <QApplication>
#include <QEventLoop>

#include <cstdio>

namespace {

using BenchKit::median;
using BenchKit::ms;

constexpr int kSales = 100000;
constexpr int kRounds = 5;
const QStringList kNames{QStringLiteral("Cash Customer"), QStringLiteral("Ali Khan"),   QStringLiteral("Malik Traders"),
                         QStringLiteral("Ömer Faruk"),    QStringLiteral("Hans Müller"), QStringLiteral("Zafar Brothers")};
const QStringList kTexts{QStringLiteral("10423"), QStringLiteral("ali"), QStringLiteral("ali "), QStringLiteral("ömer"),
                         QStringLiteral("MÜLLER"), QStringLiteral("zzz")};

void fill(int sales)
{
    Booking booking;
    sql::Prepared sale(QStringLiteral("INSERT INTO sales (id, server_id, branchId, SNO, CName, NetAmount, Balance, date, "
                                      "is_deleted) VALUES (?, ?, 1, ?, ?, ?, 0, '01-05-2026', ?)"));
    for (int s = 0; s < sales; ++s)
        sale.exec({qint64(s + 1), QStringLiteral("s-%1").arg(s), qint64(s + 1), kNames.at(s % kNames.size()),
                   50 + (s % 97) * 3.25, s % 500 == 0 ? 1 : 0});
    booking.commit();
}

int plainCount(const QString& text)
{
    return sql::scalar(QStringLiteral("SELECT COUNT(*) FROM sales WHERE +is_deleted = 0 AND (CAST(SNO AS TEXT) LIKE ?1 "
                                      "ESCAPE '\\' OR CName LIKE ?1 ESCAPE '\\' OR CAST(NetAmount AS TEXT) LIKE ?1 "
                                      "ESCAPE '\\')"),
                       {QString(QLatin1Char('%') + text + QLatin1Char('%'))})
        .toInt();
}

} // namespace

int main(int argc, char** argv)
{
    BenchKit::headless();
    QApplication app(argc, argv);
    const int scale = std::max(1, app.arguments().indexOf(QStringLiteral("--scale")) > 0
                                      ? app.arguments().value(app.arguments().indexOf(QStringLiteral("--scale")) + 1).toInt()
                                      : 1);
    const BenchKit::Shop shop;
    fill(kSales * scale);
    const ListQuery query = SaleListView::query(QStringLiteral("sales"));
    std::printf("%d sales; median of %d rounds\n", kSales * scale, kRounds);
    std::printf("%-8s %8s %8s %6s %8s %8s  %s\n", "text", "LIKE", "count", "ratio", "held", "arrived", "found");
    for (const QString& text : kTexts) {
        QList<double> plainMs, countMs, heldMs, arrivedMs;
        int plain = 0;
        int counted = 0;
        int shown = 0;
        for (int r = 0; r < kRounds; ++r) {
            QElapsedTimer t;
            t.start();
            plain = plainCount(text);
            plainMs << ms(t);

            ListWindow window(query);
            window.setSearch(text);
            t.restart();
            counted = window.count();
            countMs << ms(t);

            ListWindowModel model(query, {ListColumn::field(QStringLiteral("Name"), QStringLiteral("CName"))});
            QEventLoop loop;
            QObject::connect(&model, &ListWindowModel::refreshed, &loop, &QEventLoop::quit);
            t.restart();
            model.setSearch(text);
            heldMs << ms(t);
            if (model.reading())
                loop.exec();
            arrivedMs << ms(t);
            shown = model.rowCount();
        }
        std::printf("%-8s %8.1f %8.1f %5.2fx %8.1f %8.1f  %d (LIKE %d)%s\n", qPrintable(QLatin1Char('"') + text + QLatin1Char('"')),
                    median(plainMs), median(countMs), median(countMs) / median(plainMs), median(heldMs), median(arrivedMs),
                    counted, plain, counted == shown ? "" : " SHOWN DIFFERS");
    }
    return 0;
}
