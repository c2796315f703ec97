#pragma once
// Helpers of the catalogue screens' tests.
#include "ProductsFixtures.h"

#include "core/Registry.h"
#include "core/Sql.h"
#include "core/Fields.h"
#include "products/ProductsController.h"
#include "widgets/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

namespace uifixtures {

// A fresh database, a signed-in owner of branch 7, and a server whose
// catalogue downloads answer with empty lists.
inline void freshShop(TestSyncServer& server)
{
    fixtures::freshStart(server);
    fixtures::signIn(7);
    const QString empty = QStringLiteral(R"({"success":true,"data":[]})");
    for (const char* path : {"/api/v1/products/by-branchId/7", "/api/v1/product-ledger/by-branch/7",
                             "/api/v1/units/get-unit-by-branch/7"})
        QVERIFY(server.addRest(QStringLiteral("GET"), QString::fromLatin1(path), 200, empty));
}

inline ProductsModel product(qint64 id, std::optional<qint64> code, const QString& name,
                             std::optional<double> qty = 20.0, double threshold = 5)
{
    ProductsModel p;
    p.id = id;
    p.item_code = code;
    p.item_name = name;
    p.category = QStringLiteral("General");
    p.brand = QStringLiteral("Acme");
    p.p_price = 100;
    p.s_price = 120;
    p.margin = 20;
    p.quantity = qty;
    p.low_quantity_threshold = threshold;
    p.unit = QStringLiteral("pcs");
    p.date = QStringLiteral("03-07-2025");
    p.branchId = 7;
    p.server_id = QStringLiteral("sid-") + QString::number(id);
    return p;
}

// Stores the products as synced rows and loads them into the controller.
inline void seed(ProductsController& pc, const QList<ProductsModel>& list)
{
    using Fields::bind;
    for (const ProductsModel& p : list)
        sql::exec("INSERT INTO products (id, item_code, item_name, category, manufacture, brand, p_price, s_price, "
                  "margin, quantity, low_quantity_threshold, unit, date, branchId, server_id, sync_status) "
                  "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?, 'synced')",
                  {bind(p.id), bind(p.item_code), bind(p.item_name), bind(p.category), bind(p.manufacture),
                   bind(p.brand), bind(p.p_price), bind(p.s_price), bind(p.margin), bind(p.quantity),
                   p.low_quantity_threshold, bind(p.unit), bind(p.date), bind(p.branchId), bind(p.server_id)});
    QVERIFY(pc.reloadLists());
}

// The messages of the toasts shown over the window of w.
inline QStringList toasts(QWidget* w)
{
    QStringList out;
    for (QWidget* t : w->window()->findChildren<QWidget*>(QStringLiteral("toast")))
        out << t->property("message").toString();
    return out;
}

// Types into a field as a user would (the text is replaced).
inline void type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
}

inline void pressEnter(QWidget* w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

// A page shown in an active window, as the dashboard shows it.
template <class Page>
std::unique_ptr<Page> shownPage()
{
    auto page = std::make_unique<Page>();
    page->resize(1300, 800);
    page->show();
    page->activateWindow();
    if (!QTest::qWaitForWindowActive(page.get()))
        qWarning("the page did not become active");
    return page;
}

// Answers the confirmation questions with `answer` and keeps what was asked.
struct ConfirmAnswers {
    bool answer = false;
    QStringList asked; // title, body, title, body, ...

    ConfirmAnswers()
    {
        Dialogs::Answers a;
        a.confirm = [this](const QString& title, const QString& body) {
            asked << title << body;
            return answer;
        };
        Dialogs::setTestAnswers(a);
    }
    ~ConfirmAnswers() { Dialogs::clearTestAnswers(); }
};

template <class T>
T* openDialog(QWidget* parent)
{
    T* found = nullptr;
    (void)QTest::qWaitFor([&] {
        for (T* d : parent->findChildren<T*>())
            if (d->isVisible())
                found = d;
        return found != nullptr;
    }, 2000);
    return found;
}

} // namespace uifixtures
