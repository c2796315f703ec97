#include "TestEnv.h"

#include "widgets/SuggestionList.h"

#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

// The list floats in the field's window, not in the field's page: a page
// closed while its suggestions show must take them with it, since their rows
// are read from the page's own state.
class TestSuggestionList : public QObject {
    Q_OBJECT
private slots:
    void goesWithItsField()
    {
        QWidget window;
        window.resize(600, 400);
        auto* page = new QWidget(&window);
        auto* field = new QLineEdit(page);
        (new QVBoxLayout(page))->addWidget(field);
        page->resize(600, 400);
        auto rows = std::make_shared<QStringList>(QStringList{QStringLiteral("Honey"), QStringLiteral("Hot sauce")});
        auto* list = new SuggestionList(
            Icons::Kind::ShoppingBag, 0.5, [rows] { return int(rows->size()); },
            [rows](int row) { return SuggestionRow{rows->value(row), {}, false}; }, field);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        list->refresh(0);
        QVERIFY(list->isVisible());

        // The window not active (a dialog or another program in front): no
        // focus leaves the field as it goes.
        QPointer<SuggestionList> watched(list);
        delete page;
        QVERIFY(!watched || !watched->isVisible());
        QTRY_VERIFY(watched.isNull());
    }
};

DIRU_TEST_MAIN(TestSuggestionList)
#include "tst_suggestionlist.moc"
