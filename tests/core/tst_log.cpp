/*
 * Feeds lines that carry credentials to scrubbed() and checks that the secret part is absent from
 * what comes back. Each row names the line and the piece that must vanish; a last test covers
 * length and ordinary text.
 */
#include "TestEnv.h"

#include "core/Log.h"

#include <QApplication>

class TestLog : public QObject {
    Q_OBJECT
private slots:
    void secretsNeverReachTheLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("secret");
        // The same header is used in two rows, so hiding just the first cookie is not enough.
        QTest::newRow("cookie header") << "Cookie: accessToken=abc123; refreshToken=def456" << "abc123";
        QTest::newRow("cookie refresh") << "Cookie: accessToken=abc123; refreshToken=def456" << "def456";
        QTest::newRow("json password") << R"({"email":"a@b","password":"hunter2","role":"admin"})" << "hunter2";
        QTest::newRow("json token") << R"({"accessToken": "tok-9"})" << "tok-9";
        // The piece looked for starts after the cost prefix, so leaving $2a$10$ visible would
        // still pass.
        QTest::newRow("bcrypt hash") << "stored $2a$10$abcdefghijklmnopqrstuuABCDEFGHIJKLMNOPQRSTUVWXYZ01234 ok"
                                     << "abcdefghijklmnopqrstuu";
        QTest::newRow("jwt") << "got eyJhbGciOiJIUzI1NiJ9.eyJpZCI6MX0.sig-part" << "eyJpZCI6MX0";
        QTest::newRow("secret wrapper") << (QStringLiteral("pin ") + Secret{QStringLiteral("4321")}) << "4321";
    }
    void secretsNeverReachTheLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, secret);
        QVERIFY2(!scrubbed(line).contains(secret), qPrintable(scrubbed(line)));
    }

    void longBodiesAreCut()
    {
        const QString body(5000, QLatin1Char('x'));
        // 5000 characters must come back as fewer than 500.
        QVERIFY(scrubbed(body).size() < 500);
        // A short line without secrets passes unchanged, emoji and number included.
        QCOMPARE(scrubbed(QStringLiteral("✅ User 42 marked as synced")), QStringLiteral("✅ User 42 marked as synced"));
    }
};

DIRU_TEST_MAIN(TestLog)
#include "tst_log.moc"
