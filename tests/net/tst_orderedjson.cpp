/*
 * Pins the exact text that OrderedJson writes. The data function runs the writer itself, so each
 * row already holds a finished text beside the expected one. The test function compares the two,
 * then gives the text to Qt's own parser, so an expectation that is itself broken JSON fails too.
 */
#include "TestEnv.h"

#include "net/OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest/QtTest>

// The text an upload carries: keys in the writer's order, valid JSON whatever
// the texts hold.
class TestOrderedJson : public QObject {
    Q_OBJECT

private slots:
    void writesInOrder_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << OrderedJson{}.text() << "{}";
        QTest::newRow("order kept") << OrderedJson{{"b", "1"}, {"a", 2}, {"c", QJsonValue()}}.text()
                                    << R"({"b":"1","a":2,"c":null})";
        QTest::newRow("escaped texts") << OrderedJson{{"k\"ey", "a\"b\\c\n"}, {"ü", "€"}}.text()
                                       << "{\"k\\\"ey\":\"a\\\"b\\\\c\\n\",\"ü\":\"€\"}";
        // 9007199254740993 is 2^53 + 1. A double would round it to 9007199254740992, so the row
        // fails if the integer passes through one.
        QTest::newRow("numbers and flags") << OrderedJson{{"x", 12.5}, {"n", qint64(9007199254740993)}, {"t", true}}.text()
                                           << R"({"x":12.5,"n":9007199254740993,"t":true})";
        QTest::newRow("wrapped list") << OrderedJson{}.add("rows", QList<OrderedJson>{{{"z", 1}, {"y", 2}}, {}}).text()
                                      << R"({"rows":[{"z":1,"y":2},{}]})";
        QTest::newRow("nested object") << OrderedJson{}.add("row", OrderedJson{{"z", 1}, {"a", 2}}).text()
                                       << R"({"row":{"z":1,"a":2}})";
        // QJsonObject keeps its keys sorted, so "b" before "a" is already lost before OrderedJson
        // sees it.
        QTest::newRow("from QJsonObject, sorted") << OrderedJson(QJsonObject{{"b", 1}, {"a", QJsonArray{1, "x"}}}).text()
                                                  << R"({"a":[1,"x"],"b":1})";
    }
    void writesInOrder()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
        QJsonParseError error;
        QJsonDocument::fromJson(text.toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
    }
};

DIRU_TEST_MAIN(TestOrderedJson)
#include "tst_orderedjson.moc"
