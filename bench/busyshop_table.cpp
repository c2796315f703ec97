/*
 * Turns the collected figures into the closing summary and measures nothing itself. print() looks
 * up each figure by the key under which a child put it, formats it through the small helpers and
 * writes one table row per subject. It then takes the everyday operations, judges each by its hold
 * alone and prints how many stay within the aim, followed by the names of those that do not. The
 * position of a value within its figure matters throughout: the hold comes first and the plain
 * reference, where there is one, second.
 */
#include "busyshop_table.h"

#include "busyshop_catalogue.h"
#include "busyshop_screens.h"

#include <QList>
#include <QString>

#include <cstdio>

namespace BusyShopTable {
namespace {

// Used for the count of everyday operations; the aim column and the closing line spell out 100 ms
// in their own text and do not follow this constant.
constexpr double kAimMs = 100;

using BusyShopFigures::get;

QString ms(double v)
{
    // A negative value marks a step that failed. Below 10 one decimal is kept: 4.26 becomes "4.3
    // ms", while 16.7 becomes "17 ms".
    return v < 0 ? QStringLiteral("failed") : QString::number(v, 'f', v < 10 ? 1 : 0) + QStringLiteral(" ms");
}

QString held(double v)
{
    return QStringLiteral("held ") + ms(v);
}

void row(const QString& what, const QString& ours, const QString& plain, const QString& aim)
{
    // The cells are written as they are, so a "|" inside a text would split its cell in two.
    std::printf("| %s | %s | %s | %s |\n", qPrintable(what), qPrintable(ours), qPrintable(plain), qPrintable(aim));
}

// The everyday operations: their keys and names.
QList<std::pair<QByteArray, QString>> everyday()
{
    QList<std::pair<QByteArray, QString>> out;
    // The list screens come from the list the child walks, so a screen added there is counted here
    // without a change.
    for (const BusyShopScreens::Screen& s : BusyShopScreens::listScreens())
        out.append({QByteArray("open.") + s.key, QStringLiteral("open ") + QLatin1String(s.name)});
    // An entry needs a figure whose first value is its hold, since print() reads no further. The
    // sales beside other work, under the "side." keys, are not in this list: they have rows of
    // their own.
    out.append({{"signin", QStringLiteral("sign in to the dashboard")},
                {"open.products", QStringLiteral("open the products screen")},
                {"back.dashboard", QStringLiteral("back to the dashboard")},
                {"open.productledger", QStringLiteral("open the product ledger")},
                {"search.sales", QStringLiteral("search the sales list")},
                {"ledger.customer", QStringLiteral("a customer's ledger page")},
                {"ledger.supplier", QStringLiteral("a supplier's ledger page")},
                {"ledger.bank", QStringLiteral("a bank's ledger page")},
                {"ledger.employee", QStringLiteral("an employee's ledger page")},
                {"report.cashbook", QStringLiteral("write the cash book report")},
                {"report.journal", QStringLiteral("write the journal report")},
                {"report.customer", QStringLiteral("write a customer's ledger report")},
                {"report.bank", QStringLiteral("write a bank's ledger report")},
                {"report.productledger", QStringLiteral("write the product ledger report")},
                {"till.search", QStringLiteral("till: search by name")},
                {"till.codes", QStringLiteral("till: 20 lines by code")},
                {"till.sale", QStringLiteral("till: the first cash sale")},
                {"till.purchase", QStringLiteral("book a purchase")},
                {"till.return3", QStringLiteral("book a return of 3 lines")},
                {"till.return20", QStringLiteral("book a return of 20 lines")},
                {"till.salary", QStringLiteral("pay a salary")},
                {"rhythm.till", QStringLiteral("sales 1-2 s apart")},
                {"rhythm.tillreturn", QStringLiteral("a return 1-2 s after a sale")},
                {"rhythm.report", QStringLiteral("sales 1-2 s apart during a report")},
                {"rhythm.reportreturn", QStringLiteral("a return 1-2 s after a sale during a report")}});
    // The catalogue brings its own keys and names, so the total depends on it too.
    out.append(BusyShopCatalogue::operations());
    return out;
}

// A sale beside other work: its hold, saved or not, and whether the work still ran.
QString besides(const BusyShopFigures::Figures& f, const char* key)
{
    // The second value, the plain reference, is left to the caller, who shows it in its own
    // column. Values of 42, 9, 1 and 0 give "held 42 ms, saved (the work had ended)".
    const QList<double> l = get(f, key, 4);
    return held(l[0]) + (l[2] > 0 ? QStringLiteral(", saved") : QStringLiteral(", NOT saved"))
        + (l[3] > 0 ? QString() : QStringLiteral(" (the work had ended)"));
}

// For a booking with nothing beside it: the third value says whether it was saved, and there is no
// fourth to ask about other work.
QString booked(const BusyShopFigures::Figures& f, const char* key)
{
    const QList<double> l = get(f, key, 3);
    return held(l[0]) + (l[2] > 0 ? QString() : QStringLiteral(", NOT saved"));
}

} // namespace

void print(const BusyShopFigures::Figures& f, int scale)
{
    const QString frame = QStringLiteral("one frame");
    // One scale step stands for three years of data, so a scale of 4 prints "4 times: 12 years".
    // The temporary string behind qPrintable() lives until printf() has returned.
    std::printf("\n%s\n\n", scale == 1 ? "three years" : qPrintable(QStringLiteral("%1 times: %2 years").arg(scale).arg(3 * scale)));
    row(QStringLiteral("what"), QStringLiteral("ours"), QStringLiteral("plain"), QStringLiteral("aim"));
    // The row of dashes under the headings is what makes Markdown read these lines as a table.
    row(QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("---"));
    const QString sameRows = QStringLiteral("the same rows: ");
    row(QStringLiteral("a 20-line cash sale at the till while the product ledger report of every product is written"),
        besides(f, "side.productledger"), sameRows + ms(get(f, "side.productledger", 2)[1]),
        QStringLiteral("no hold over 100 ms, saved"));
    const std::pair<const char*, const char*> others[] = {{"side.cashbook", "the cash book report"},
                                                          {"side.journal", "the journal report"},
                                                          {"side.cards", "a card read"},
                                                          {"side.merge", "a sync merge of 100,000 rows"}};
    // Hold and reference come from the same key, so each row compares the sale with rows written
    // in the same child run. "same" in the last column points to the aim of the row above.
    for (const auto& [key, work] : others)
        row(QStringLiteral("a 20-line cash sale while %1 runs").arg(QLatin1String(work)), besides(f, key),
            sameRows + ms(get(f, key, 2)[1]), QStringLiteral("same"));
    // Two figures share this row: the longest hold among the sales and the hold of the return
    // after them. The reference shown is that of the sales.
    row(QStringLiteral("20-line cash sales 1-2 s apart, then a return, while the product ledger report is written"),
        held(get(f, "rhythm.report", 1)[0]) + QStringLiteral(" (sales), ") + held(get(f, "rhythm.reportreturn", 1)[0])
            + QStringLiteral(" (return)"),
        sameRows + ms(get(f, "rhythm.report", 2)[1]), QStringLiteral("no hold over 100 ms"));
    row(QStringLiteral("the same with nothing else running"),
        held(get(f, "rhythm.till", 1)[0]) + QStringLiteral(" (sales), ") + held(get(f, "rhythm.tillreturn", 1)[0])
            + QStringLiteral(" (return)"),
        sameRows + ms(get(f, "rhythm.till", 2)[1]), QStringLiteral("no hold over 100 ms"));
    // The first value is the application, the second a bare window, both in MB. With 300 and 100
    // the cell reads "300 MB (3.0x a bare window)", which is within the aim of 4x.
    const QList<double> memory = get(f, "memory", 2);
    row(QStringLiteral("resident memory at the dashboard"),
        QStringLiteral("%1 MB (%2x a bare window)").arg(memory[0], 0, 'f', 0).arg(memory[0] / memory[1], 0, 'f', 1),
        QStringLiteral("bare window %1 MB").arg(memory[1], 0, 'f', 0), QStringLiteral("within 4x"));
    // Here the reference is not plain SQL but the same sign-in on an empty shop, so the difference
    // between the two is what the shop's data costs.
    const QList<double> signIn = get(f, "signin", 1);
    row(QStringLiteral("sign in from the login window to the dashboard"), held(signIn[0]),
        QStringLiteral("an empty shop: ") + held(get(f, "signin.empty", 1)[0]), QStringLiteral("no hold over 100 ms"));
    // Kept apart from the sales 1-2 s apart, because the first sale after a start also reads what
    // is still cold.
    row(QStringLiteral("the first cash sale after start (20 lines)"), booked(f, "till.sale"),
        ms(get(f, "till.sale", 2)[1]), QStringLiteral("no hold over 100 ms"));
    const QList<double> codes = get(f, "till.codes", 2);
    row(QStringLiteral("till: add 20 lines by code"), held(codes[0]), QStringLiteral("20 point queries: ") + ms(codes[1]),
        QStringLiteral("no hold over 100 ms"));
    const QList<double> search = get(f, "search.sales", 2);
    row(QStringLiteral("sales list: search a number (\"10423\")"), held(search[0]),
        QStringLiteral("LIKE scan: ") + ms(search[1]), QStringLiteral("no hold over 100 ms"));
    // The second value is the time until the page settled, not a plain reference, so one frame
    // stands in the reference column.
    const QList<double> products = get(f, "open.products", 2);
    row(QStringLiteral("open the products screen"), held(products[0]) + QStringLiteral(", settles in ") + ms(products[1]),
        frame, QStringLiteral("no hold over 100 ms"));
    row(QStringLiteral("back to the dashboard"), held(get(f, "back.dashboard", 1)[0]), frame,
        QStringLiteral("no hold over 100 ms"));
    row(QStringLiteral("book a return of a 3-line sale"), booked(f, "till.return3"),
        sameRows + ms(get(f, "till.return3", 2)[1]), QStringLiteral("no hold over 100 ms"));
    // The third value is the number of rows in the ledger and goes into the row's title, so that
    // the hold can be judged against the size of the page.
    const QList<double> ledger = get(f, "ledger.customer", 3);
    row(QStringLiteral("open a customer's ledger page (%1 rows)").arg(ledger[2], 0, 'f', 0), held(ledger[0]),
        QStringLiteral("one indexed query: ") + ms(ledger[1]), QStringLiteral("no hold over 100 ms"));

    // Fetched once, because everyday() builds a new list at each call and the count, the held ones
    // and the names below have to speak of the same list.
    const QList<std::pair<QByteArray, QString>> ops = everyday();
    QStringList heldOps;
    for (const auto& [key, name] : ops) {
        const double hold = get(f, key, 1)[0];
        // A failed operation counts as held. Exactly 100 ms still passes; 100.4 does not, although
        // ms() rounds it to "100 ms" in the list.
        if (hold < 0 || hold > kAimMs)
            heldOps << name + QStringLiteral(" (") + (hold < 0 ? QStringLiteral("failed") : ms(hold)) + QLatin1Char(')');
    }
    // What is not held is free: with 40 operations and 2 of them held, the cell reads "38 of 40".
    row(QStringLiteral("everyday operations that keep the window free"),
        QStringLiteral("%1 of %2").arg(ops.size() - heldOps.size()).arg(ops.size()), QStringLiteral("-"),
        QStringLiteral("all"));
    // The names are printed in full below, so a reader can see what the count covers.
    QStringList names;
    for (const auto& op : ops)
        names << op.second;
    // The size is cast because printf's %d takes an int, and a list's size may be a wider type.
    std::printf("\nthe %d everyday operations: %s\n", int(ops.size()), qPrintable(names.join(QStringLiteral("; "))));
    std::printf("held over 100 ms: %s\n",
                heldOps.isEmpty() ? "none" : qPrintable(heldOps.join(QStringLiteral("; "))));
}

} // namespace BusyShopTable
