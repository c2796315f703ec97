/*
 * Checks how bank accounts and ledger rows travel between the local database and a scripted
 * server, and how postings change them locally. A test usually stores rows with a chosen sync
 * status and time, tells the server what to answer, runs one controller call and compares the
 * tables or the frames the server received. Downloads end in a callback, which await() turns into
 * a result; uploads end in the uploader's finished signal. Most tests build a controller of their
 * own, while the one about the shown account uses the shared one from the Registry, since postings
 * reach that one.
 */
#include "MoneyFixtures.h"

#include "banking/BankController.h"
#include "banking/BankLedgerController.h"
#include "banking/MoneyPostings.h"
#include "core/Money.h"
#include "core/Registry.h"
#include "sync/SyncUploader.h"

using namespace fixtures;
using namespace money;

// Bank accounts and the bank ledger against the test sync server.
class TestBankSync : public QObject {
    Q_OBJECT

    TestSyncServer server;

    // Lets the test choose the id, server id, status and update time that a merge looks at. The
    // balance is the same 500 for each row, as serverRow() sends it too and it must not count as a
    // difference.
    static void addLedgerRow(qint64 id, const QString& sid, qint64 account, double amount, const QString& status,
                             const QString& updatedAt, const QString& type = "credit", const QString& date = "01-05-2026")
    {
        sql::exec("INSERT INTO bank_ledger (id, server_id, branchId, bank_account_id, transaction_type, amount, balance, "
                  "description, transaction_date, transaction_time, is_deleted, sync_status, updated_at) "
                  "VALUES (?, ?, 7, ?, ?, ?, 500, 'Deposit', ?, '10:00:00 AM', 0, ?, ?)",
                  {id, sid, account, type, amount, date, status, updatedAt});
    }
    // Makes the server's copy of a row from addLedgerRow(). The amount goes in as raw JSON, so a
    // caller can pass 250 or a quoted "1,000". Anything in extra has to begin with its own comma.
    // Id 900 belongs to no local row, so a match can come only from the server id.
    static QString serverRow(const QString& sid, const QString& amount, const QString& updatedAt,
                            const QString& extra = {})
    {
        return QStringLiteral(R"({"id":900,"server_id":"%1","branchId":7,"bank_account_id":1,"transaction_type":"credit",)"
                              R"("amount":%2,"balance":500,"description":"Deposit","transaction_date":"01-05-2026",)"
                              R"("transaction_time":"10:00:00 AM","updated_at":"%3"%4})")
            .arg(sid, amount, updatedAt, extra);
    }
    // The rows the ledger page lists for the shown account, oldest first.
    static QList<sql::Row> shown(const BankLedgerController& ledgers)
    {
        // Uses the page's own query and condition, so the account and the date filters apply just
        // as they do on the screen.
        return pageRows(BankLedgerController::listQuery(), ledgers.listCondition());
    }
    // Names no account, since the posting is told the account separately. The time of 11:00 puts
    // it after the stored rows of the same day, which are at 10:00.
    static BankLedgerModel ledger(double amount)
    {
        BankLedgerModel l;
        l.transaction_type = QStringLiteral("credit");
        l.amount = amount;
        l.transaction_date = QStringLiteral("01-05-2026");
        l.transaction_time = QStringLiteral("11:00:00 AM");
        return l;
    }

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
    }

    // ---- ledger download: field compare -------------------------------------------------

    void ledgerMerge_data()
    {
        QTest::addColumn<QString>("localStatus");
        QTest::addColumn<QString>("localUpdatedAt");
        QTest::addColumn<QString>("localType");
        QTest::addColumn<QString>("server");
        QTest::addColumn<double>("amountAfter");
        QTest::addColumn<QString>("statusAfter");
        // The local row lies between the two server times, so a case can send a copy from before
        // it or after it.
        const QString older = "2025-12-01T00:00:00Z";
        const QString newer = "2026-02-01T00:00:00Z";
        const QString local = "2026-01-01T00:00:00Z";
        QTest::newRow("equal fields, older: kept") << "synced" << local << "credit" << serverRow("l-1", "100", older) << 100.0 << "synced";
        QTest::newRow("equal fields, same time: kept") << "synced" << local << "credit" << serverRow("l-1", "100", local) << 100.0 << "synced";
        QTest::newRow("type in other case is equal") << "synced" << local << "Credit" << serverRow("l-1", "100", older) << 100.0 << "synced";
        // A difference in the fields decides, not the age: the server's 250 wins although its copy
        // is older.
        QTest::newRow("different amount, older: replaced") << "synced" << local << "credit" << serverRow("l-1", "250", older) << 250.0 << "synced";
        // The local time isn't in the form the other cases use and can't be read, so the server's
        // copy is taken even though the fields agree.
        QTest::newRow("unreadable local date: replaced") << "synced" << "01-05-2026" << "credit" << serverRow("l-1", "100", older) << 100.0 << "synced";
        // A row still waiting to be uploaded is never overwritten, not even by a newer copy with
        // another amount.
        QTest::newRow("pending kept") << "pending" << local << "credit" << serverRow("l-1", "250", newer) << 100.0 << "pending";
        // A deletion is taken over as a mark on the row, which stays in the table.
        QTest::newRow("deleted stored with its mark") << "synced" << local << "credit" << serverRow("l-1", "100", older, R"(,"is_deleted":1)") << 100.0 << "synced";
    }
    void ledgerMerge()
    {
        QFETCH(QString, localStatus);
        QFETCH(QString, localUpdatedAt);
        QFETCH(QString, localType);
        QFETCH(QString, server);
        QFETCH(double, amountAfter);
        QFETCH(QString, statusAfter);
        addAccount(1, 500);
        addLedgerRow(1, "l-1", 1, 100, localStatus, localUpdatedAt, localType);
        // The fetched column of the same name hides the member here, hence the this->.
        this->server.addRest("GET", "/api/v1/bank-ledger/bankLedger-by-branch/7", 200,
                             QStringLiteral(R"({"success":true,"data":[%1]})").arg(server));
        BankLedgerController ledgers;
        const auto [ok, why] = await([&](OkCallback cb) { ledgers.syncBankLedgersWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        const sql::Row row = sql::queryOne("SELECT * FROM bank_ledger WHERE id = 1");
        QCOMPARE(row.value("amount").toDouble(), amountAfter);
        QCOMPARE(row.value("sync_status").toString(), statusAfter);
        // The update time shows whether the server's copy was written, because the cases that
        // expect it send another time than the local one.
        const bool replaced = row.value("updated_at").toString() != localUpdatedAt;
        // The expectation is read from the names of the data rows: "replaced" or "deleted" in a
        // name means the copy must be written. Renaming a row changes what is checked.
        const bool shouldReplace = QString(QTest::currentDataTag()).contains("replaced")
            || QString(QTest::currentDataTag()).contains("deleted");
        QCOMPARE(replaced, shouldReplace);
        if (QString(QTest::currentDataTag()).contains("deleted"))
            QCOMPARE(row.value("is_deleted").toInt(), 1);
        // The copy goes into the row it matches and isn't added beside it under the server's id.
        QCOMPARE(count("bank_ledger"), 1);
    }

    void ledgerMergeMatchesOneRowAndNeverAnEmptyId()
    {
        addAccount(1, 500);
        // Two local rows share a server id, and the server sends one copy for it. Only the first
        // may take the 250; the second keeps its 100.
        addLedgerRow(1, "shared", 1, 100, "synced", "2026-01-01T00:00:00Z");
        addLedgerRow(2, "shared", 1, 100, "synced", "2026-01-01T00:00:00Z");
        // A row without a server id must not be matched by a server copy that has none either, or
        // the 77 would replace its 30.
        addLedgerRow(3, "", 1, 30, "synced", "2026-01-01T00:00:00Z");
        // Besides the two matching traps, one new row sends its amount as text with a comma, which
        // reads as 1000, and one sends text that is no number. The unreadable one is left out
        // without failing the sync.
        server.addRest("GET", "/api/v1/bank-ledger/bankLedger-by-branch/7", 200,
                       QStringLiteral(R"({"success":true,"data":[%1,%2,%3,%4]})")
                           .arg(serverRow("shared", "250", "2026-02-01T00:00:00Z"), serverRow("", "77", "2026-02-01T00:00:00Z"),
                                serverRow("l-new", R"("1,000")", "2026-02-01T00:00:00Z"),
                                serverRow("l-bad", R"("n/a")", "2026-02-01T00:00:00Z")));
        BankLedgerController ledgers;
        const auto [ok, why] = await([&](OkCallback cb) { ledgers.syncBankLedgersWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        QCOMPARE(scalarReal("SELECT amount FROM bank_ledger WHERE id = 1"), 250.0);
        QCOMPARE(scalarReal("SELECT amount FROM bank_ledger WHERE id = 2"), 100.0);
        QCOMPARE(scalarReal("SELECT amount FROM bank_ledger WHERE id = 3"), 30.0);
        QCOMPARE(scalarReal("SELECT amount FROM bank_ledger WHERE server_id = 'l-new'"), 1000.0);
        QCOMPARE(sql::scalar("SELECT sync_status FROM bank_ledger WHERE server_id = 'l-new'").toString(), QStringLiteral("synced"));
        QCOMPARE(count("bank_ledger WHERE server_id = 'l-bad'"), 0);
        // Three local rows and the one new row: the copies with an empty id and an unreadable
        // amount added nothing.
        QCOMPARE(count("bank_ledger"), 4);
    }

    // An account's opening and update rows once shared the account's server id:
    // a download matches each server copy to the row with its id, never one
    // over the other.
    void ledgerRowsStoredUnderOneIdKeepTheirOwn()
    {
        addAccount(1, 150);
        addLedgerRow(1, "acc-1", 1, 100, "synced", "2026-01-01T00:00:00Z", "initial");
        addLedgerRow(2, "acc-1", 1, 0, "synced", "2026-01-01T00:00:00Z", "update");
        // The copy is changed to carry id 2 and the type "update", so it names one of the two rows
        // under "acc-1". Row 1 comes first in the table but must keep its 100.
        server.addRest("GET", "/api/v1/bank-ledger/bankLedger-by-branch/7", 200,
                       QStringLiteral(R"({"success":true,"data":[%1]})")
                           .arg(serverRow("acc-1", "50", "2026-02-01T00:00:00Z")
                                    .replace("\"id\":900", "\"id\":2")
                                    .replace("\"credit\"", "\"update\"")));
        BankLedgerController ledgers;
        const auto [ok, why] = await([&](OkCallback cb) { ledgers.syncBankLedgersWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        // Joins type and amount to check both at once. SQLite writes a real number with its
        // decimal, hence "100.0".
        QCOMPARE(sql::scalar("SELECT transaction_type || '|' || amount FROM bank_ledger WHERE id = 1").toString(),
                 QStringLiteral("initial|100.0"));
        QCOMPARE(sql::scalar("SELECT transaction_type || '|' || amount FROM bank_ledger WHERE id = 2").toString(),
                 QStringLiteral("update|50.0"));
        QCOMPARE(count("bank_ledger"), 2);
    }

    void failedLedgerDownloadSaysSo()
    {
        server.addRest("GET", "/api/v1/bank-ledger/bankLedger-by-branch/7", 500, R"({"success":false})");
        BankLedgerController ledgers;
        QSignalSpy failed(&ledgers, &BankLedgerController::syncFailed);
        // The failure is told three ways: to the callback, by one signal with the reason in it,
        // and in the sync state that the indicators show.
        const auto [ok, why] = await([&](OkCallback cb) { ledgers.syncBankLedgersWithServer(cb); });
        QVERIFY(!ok);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().first().toString().startsWith("Sync failed: "));
        QCOMPARE(ledgers.syncState().syncStatus(), QStringLiteral("error"));
    }

    // ---- ledger upload --------------------------------------------------------------

    void ledgerUpload_data()
    {
        QTest::addColumn<QJsonArray>("replies");
        QTest::addColumn<QStringList>("statuses"); // of rows 1 and 2
        // A reply counts as accepted with either "status":"ok" or "success":true. The single reply
        // here serves both accounts' uploads.
        QTest::newRow("both accepted") << QJsonArray{TestSyncServer::replyEvent("syncResponse", R"({"status":"ok"})")}
                                       << QStringList{"synced", "synced"};
        // The refusal concerns the second account's group only, so the first row is still marked
        // as synced.
        QTest::newRow("second refused")
            << QJsonArray{TestSyncServer::replyEvent("syncResponse", R"({"success":true})"),
                          TestSyncServer::replyEvent("syncResponse", R"({"success":false,"message":"no"})")}
            << QStringList{"synced", "pending"};
    }
    void ledgerUpload()
    {
        QFETCH(QJsonArray, replies);
        QFETCH(QStringList, statuses);
        addAccount(1, 500);
        addAccount(2, 500);
        // The pending rows lie on two accounts and go out as one group each. Row 3 is already
        // synced and must not be sent again.
        addLedgerRow(1, "l-1", 1, -12.5, "pending", "2026-01-01T00:00:00Z", "Bank Transfer Out");
        addLedgerRow(2, "l-2", 2, 40, "pending", "2026-01-01T00:00:00Z");
        addLedgerRow(3, "l-3", 2, 40, "synced", "2026-01-01T00:00:00Z");
        server.script("/bankLedgers", "syncBankLedger", replies);
        BankLedgerController ledgers;
        // The spy is connected before the upload starts, so the end of the upload can't be missed.
        QSignalSpy finished(&ledgers.uploader(), &SyncUploader::finished);
        ledgers.uploadPendingBanksViaSocket();
        QTRY_COMPARE(finished.count(), 1);
        const QList<QJsonArray> sent = sentGroups(server, "/bankLedgers", "syncBankLedger", "ledger");
        QCOMPARE(sent.size(), 2); // every account's pending rows
        const QJsonObject first = sent.first().first().toObject();
        // Amount and balance travel as JSON numbers and keep their sign, while the account id and
        // the deletion mark travel as text. The type is sent in small letters, whatever is stored.
        QVERIFY(first.value("amount").isDouble());
        QCOMPARE(first.value("amount").toDouble(), -12.5);
        QCOMPARE(first.value("balance").toDouble(), 500.0);
        QCOMPARE(first.value("bank_account_id").toString(), QStringLiteral("1"));
        QCOMPARE(first.value("transaction_type").toString(), QStringLiteral("bank transfer out"));
        QCOMPARE(first.value("is_deleted").toString(), QStringLiteral("0"));
        // The status only matters to this side's own bookkeeping and isn't part of what is sent.
        QVERIFY(!first.contains("sync_status"));
        // The order is read from the raw frame, because a parsed QJsonObject sorts its keys and
        // would hide a change.
        QCOMPARE(keysInOrder(server.eventFrames("/bankLedgers", "syncBankLedger").first()),
                 (QStringList{"ledger", "id", "bank_account_id", "branchId", "transaction_type", "amount", "balance",
                              "description", "transaction_date", "transaction_time", "is_deleted", "updated_at",
                              "server_id"}));
        QCOMPARE(sql::scalar("SELECT sync_status FROM bank_ledger WHERE id = 1").toString(), statuses[0]);
        QCOMPARE(sql::scalar("SELECT sync_status FROM bank_ledger WHERE id = 2").toString(), statuses[1]);
        // The mark stamps the machinery's UTC time.
        QVERIFY(sql::scalar("SELECT updated_at FROM bank_ledger WHERE id = 1").toString().endsWith('Z'));
    }

    void silentServerLeavesTheRowPending()
    {
        addAccount(1, 500);
        addLedgerRow(1, "l-1", 1, 10, "pending", "2026-01-01T00:00:00Z");
        // The server takes the upload and never answers, so only the client's own time limit can
        // end it.
        server.script("/bankLedgers", "syncBankLedger", {TestSyncServer::silence()});
        BankLedgerController ledgers;
        QCOMPARE(ledgers.uploader().plan().replyTimeoutMs, 10000);
        UploadOutcome outcome;
        connect(&ledgers.uploader(), &SyncUploader::finished, this, [&](const UploadOutcome& o) { outcome = o; });
        QElapsedTimer clock;
        clock.start();
        ledgers.uploadPendingBanksViaSocket();
        // The wait is longer than the ten seconds of the limit. The lower bound below shows the
        // client didn't give up early, with half a second left for inexact timers.
        QTRY_VERIFY_WITH_TIMEOUT(outcome.timedOut, 15000);
        QVERIFY(clock.elapsed() >= 9500);
        // The row stays pending, so a later upload can send it again.
        QCOMPARE(sql::scalar("SELECT sync_status FROM bank_ledger WHERE id = 1").toString(), QStringLiteral("pending"));
        // After giving up, the client closes the connection instead of leaving it open.
        QTRY_VERIFY(server.frames().last().toObject().value("type").toString() == QLatin1String("disconnect"));
    }

    // ---- the shown account ------------------------------------------------------------

    void keepsTheAccountAScreenAskedFor()
    {
        addAccount(1, 500);
        addAccount(2, 500);
        addLedgerRow(1, "l-1", 1, 10, "synced", "2026-01-01T00:00:00Z");
        addLedgerRow(2, "l-2", 1, 10, "synced", "2026-01-01T00:00:00Z", "credit", "01-07-2026");
        // The one row the server sends belongs to account 2, so the download changes the ledger
        // without touching the account on the screen.
        server.addRest("GET", "/api/v1/bank-ledger/bankLedger-by-branch/7", 200,
                       QStringLiteral(R"({"success":true,"data":[%1]})")
                           .arg(serverRow("l-9", "5", "2026-02-01T00:00:00Z").replace("\"bank_account_id\":1", "\"bank_account_id\":2")));
        auto* ledgers = Registry::find<BankLedgerController>();
        QVERIFY(ledgers->fetchLedgerByBankId(1));
        QCOMPARE(pageIds(BankLedgerController::listQuery(), ledgers->listCondition()), (QList<qint64>{1, 2})); // by day
        // A posting on another account must not switch the page over to it.
        QVERIFY(MoneyPostings::bank(2, Money::fromCents(5000), ledger(50)).ok());
        QTRY_VERIFY(!ledgers->syncState().isSyncing()); // the start hook's download
        const auto [ok, why] = await([&](OkCallback cb) { ledgers->syncBankLedgersWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        // Neither the posting nor the download for account 2 has moved the page away from account
        // 1, and its two rows are unchanged.
        QCOMPARE(ledgers->shownAccount().value(), qint64(1));
        QCOMPARE(shown(*ledgers).size(), 2);
        QVERIFY(MoneyPostings::bank(1, Money::fromCents(2000), ledger(20)).ok());
        QCOMPARE(shown(*ledgers).size(), 3);
        QCOMPARE(shown(*ledgers).at(1).value("amount").toDouble(), 20.0); // 01-05-2026 11:00 AM, after the 10:00 row

        // From 6 January on, only the row of the 7th is left.
        ledgers->applyDateFilters(QDate(2026, 1, 6), std::nullopt);
        QCOMPARE(shown(*ledgers).size(), 1);
        // Each call sets both bounds anew, so the start from the call before is gone. The last day
        // counts in full: both rows of the 5th are listed, at 10:00 and at 11:00.
        ledgers->applyDateFilters(std::nullopt, QDate(2026, 1, 5));
        QCOMPARE(shown(*ledgers).size(), 2);
        ledgers->clearDateFilters();
        QCOMPARE(shown(*ledgers).size(), 3);
    }

    // ---- accounts ------------------------------------------------------------------

    void accountMergeAndUpload()
    {
        addAccount(1, 500, "synced", 0, 7, "2026-01-01T00:00:00Z");
        addAccount(2, 500, "pending", 0, 7, "2026-01-01T00:00:00Z");
        addAccount(3, 500, "synced", 0, 7, "2026-01-01T00:00:00Z");
        // Gives the accounts the server ids srv-1 to srv-3, which the reply below uses. Its own
        // ids, 91 to 94, match no local account.
        sql::exec("UPDATE bank_accounts SET server_id = 'srv-' || id");
        // One case for each account: srv-1 changes a synced one, with the amount as text with a
        // comma, srv-2 meets one still pending, srv-3 is a deletion that carries no other fields,
        // and srv-4 is new.
        server.addRest("GET", "/api/v1/bank-accounts/get-bank-by-branch/7", 200, R"({"success":true,"data":[
            {"id":91,"server_id":"srv-1","branchId":7,"bank_name":"HBL","amount":"1,250.5","updated_at":"2026-02-01T00:00:00Z"},
            {"id":92,"server_id":"srv-2","branchId":7,"bank_name":"X","amount":1,"updated_at":"2026-02-01T00:00:00Z"},
            {"id":93,"server_id":"srv-3","is_deleted":1},
            {"id":94,"server_id":"srv-4","branchId":7,"bank_name":"New","amount":12}]})");
        BankController banks;
        const auto [ok, why] = await([&](OkCallback cb) { banks.syncWithServer(cb); });
        QVERIFY2(ok, qPrintable(why));
        QCOMPARE(scalarReal("SELECT amount FROM bank_accounts WHERE id = 1"), 1250.5);
        QCOMPARE(sql::scalar("SELECT bank_name FROM bank_accounts WHERE id = 2").toString(), QStringLiteral("Bank 2"));
        // The deletion came from the server, so the account is marked as synced and isn't uploaded
        // back.
        QCOMPARE(sql::scalar("SELECT is_deleted || sync_status FROM bank_accounts WHERE id = 3").toString(), QStringLiteral("1synced"));
        QCOMPARE(banks.banks().size(), 3); // 1, 2 and the new one

        server.script("/banking", "syncBankAccount", {TestSyncServer::replyEvent("syncResponse", R"({"status":"ok"})")});
        QSignalSpy finished(&banks.uploader(), &SyncUploader::finished);
        // Deleting starts the upload by itself, and it takes along account 2, pending since the
        // beginning.
        QVERIFY(banks.deleteBank(1));
        QTRY_COMPARE(finished.count(), 1);
        const QList<QJsonArray> sent = sentGroups(server, "/banking", "syncBankAccount", "account");
        QCOMPARE(sent.size(), 2); // the deletion and the pending account
        const QJsonObject deleted = sent.first().first().toObject();
        QCOMPARE(deleted.value("id").toString(), QStringLiteral("1"));
        QCOMPARE(deleted.value("is_deleted").toString(), QStringLiteral("1"));
        // Unlike in the ledger's upload, the amount of an account travels as text, and a whole
        // number keeps one decimal: "500.0" below.
        QCOMPARE(deleted.value("amount").toString(), QStringLiteral("1250.5"));
        QCOMPARE(keysInOrder(server.eventFrames("/banking", "syncBankAccount").first()),
                 (QStringList{"account", "id", "branchId", "bank_name", "account_no", "amount", "opening_date", "server_id",
                              "updated_at", "is_deleted"}));
        QCOMPARE(sent.last().first().toObject().value("amount").toString(), QStringLiteral("500.0"));
        QCOMPARE(count("bank_accounts WHERE sync_status = 'pending'"), 0);
    }

    void accountSearchAndWrites()
    {
        addAccount(1, 500);
        sql::exec("UPDATE bank_accounts SET bank_name = 'meezan', account_no = 'PK-12AB' WHERE id = 1");
        addAccount(2, 500);
        BankController banks;
        QVERIFY(banks.fetchBanks());
        // The name is stored in small letters and still found, so capitals in the search make no
        // difference to it.
        banks.setSearchText("MEEZ");
        QCOMPARE(banks.filteredBanks().size(), 1);
        banks.setSearchText("12AB");
        QCOMPARE(banks.filteredBanks().size(), 0); // capitals stored in a number never match
        // Holds no letters, so the number is found by its own characters.
        banks.setSearchText("-12");
        QCOMPARE(banks.filteredBanks().size(), 1);
        // The account moves by the Money argument, not by the ledger row's amount, which is
        // positive here: 50000 - 48999 = 1001 cents, stored as 10.01.
        QVERIFY(MoneyPostings::bank(1, Money::fromCents(-48999), ledger(489.99)).ok());
        QCOMPARE(scalarReal("SELECT amount FROM bank_accounts WHERE id = 1"), 10.01);
        // There is no account 99, so the posting is refused.
        QVERIFY(!MoneyPostings::bank(99, Money::fromCents(100), ledger(1)).ok());
        QVERIFY(banks.deleteBank(2));
        // To these calls a deleted account is as good as missing: it can't be deleted twice,
        // posted to or fetched.
        QVERIFY(!banks.deleteBank(2));
        QVERIFY(!MoneyPostings::bank(2, Money::fromCents(100), ledger(1)).ok());
        QVERIFY(!banks.fetchBankById(2));
    }
};

// As the class is declared in this .cpp file, its moc output is included below, once the class is
// known.
DIRU_TEST_MAIN(TestBankSync)
#include "tst_banksync.moc"
