/*
 * Drives two payment entry components by script and checks what they report through their
 * callbacks. The invoice panel hands over a PaymentData, while the picker passes account, method
 * and cheque text as separate arguments. Before each slot and data row, init() restores two
 * accounts and loads them into the shared BankController, from which both components draw their
 * lists. Steps are replayed in order, because what is reported last depends on which earlier
 * choices were kept or dropped.
 */
#include "MoneyFixtures.h"

#include "banking/BankController.h"
#include "banking/ui/PaymentSelectionWidget.h"
#include "banking/ui/PaymentWidget.h"
#include "core/Registry.h"
#include "core/Session.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

using namespace fixtures;
using namespace money;

namespace {

BankController* banks()
{
    return Registry::find<BankController>();
}

// Runs steps on the invoice panel: "method:X", "service:X", "pick:id",
// "cheque:text", "id:text".
void play(PaymentWidget& panel, const QStringList& steps)
{
    for (const QString& step : steps) {
        const QString what = step.section(QLatin1Char(':'), 0, 0);
        // Everything after the first colon is the argument, so a typed text may contain colons
        // itself. A step name that matches no branch is passed over silently, so a misspelt one
        // shows up only as a wrong final value.
        const QString arg = step.section(QLatin1Char(':'), 1);
        if (what == QLatin1String("method"))
            panel.setMethod(arg);
        else if (what == QLatin1String("service"))
            panel.setService(arg);
        else if (what == QLatin1String("pick"))
            panel.pickBank(arg.toLongLong());
        else if (what == QLatin1String("cheque"))
            panel.chequeField()->setPlainText(arg);
        else if (what == QLatin1String("id"))
            panel.transactionField()->setText(arg);
    }
}

// Keeps an absent value apart from an empty text: a Cash payment has a "null" transaction id,
// while Online with nothing typed has "".
QString orNull(const std::optional<QString>& v)
{
    return v ? *v : QStringLiteral("null");
}

} // namespace

// The payment entry components: what they hand their dialog and when.
class TestPaymentPanels : public QObject {
    Q_OBJECT

    TestSyncServer server;

private slots:
    void initTestCase() { QVERIFY2(server.start(), qPrintable(server.errorString())); }
    void init()
    {
        freshStart(server);
        signIn();
        addAccount(1, 1500);
        addAccount(2, 20.5);
        // The accounts must be stored before this fetch, since the components list what the
        // controller holds. The search text lives in the controller too and is cleared, because
        // some slots leave "zzz" there.
        QVERIFY(banks()->fetchBanks());
        banks()->setSearchText(QString());
    }

    void invoicePanelHandsOver_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("service");
        // QtTest checks the type of each value against its column, so the rows write 0LL and 2LL;
        // a plain 0 would be an int and be rejected.
        QTest::addColumn<qint64>("bankId"); // 0: none
        QTest::addColumn<QString>("cheque");
        QTest::addColumn<QString>("transactionId");
        QTest::newRow("first value") << QStringList() << "Cash" << "null" << 0LL << "null" << "null";
        QTest::newRow("cheque text") << QStringList{"method:Cheque", "cheque:No 12"} << "Cheque" << "null" << 0LL << "No 12"
                                     << "null";
        QTest::newRow("picked account") << QStringList{"method:Online", "service:Bank Transfer", "id:T-9", "pick:2"} << "Online"
                                        << "Bank Transfer" << 2LL << "null" << "T-9";
        // Leaving Online clears service, account and id together, although each was set. The next
        // row is narrower: JazzCash replaces Bank Transfer and only the account goes.
        QTest::newRow("back to cash forgets all") << QStringList{"method:Online", "service:Bank Transfer", "id:T-9", "pick:2",
                                                                 "method:Cash"}
                                                  << "Cash" << "null" << 0LL << "null" << "null";
        QTest::newRow("another service drops the account")
            << QStringList{"method:Online", "service:Bank Transfer", "pick:2", "service:JazzCash"} << "Online" << "JazzCash" << 0LL
            << "null" << "";
        // Setting the service that is already set counts as no change, so account 1 survives.
        QTest::newRow("bank transfer again keeps it")
            << QStringList{"method:Online", "service:Bank Transfer", "pick:1", "service:Bank Transfer"} << "Online"
            << "Bank Transfer" << 1LL << "null" << "";
        // Going from Cheque to Online empties the note, so on the return "No 12" is gone. The
        // result is "" and not "null", because the cheque field applies again but holds nothing.
        QTest::newRow("method change empties the fields")
            << QStringList{"method:Cheque", "cheque:No 12", "method:Online", "method:Cheque"} << "Cheque" << "null" << 0LL << ""
            << "null";
    }
    void invoicePanelHandsOver()
    {
        QFETCH(QStringList, steps);
        QList<PaymentData> got;
        // The list is declared before the panel and so outlives it, which keeps the captured
        // reference valid for the panel's whole life. Construction reports nothing; the first
        // report comes from show(), exactly once.
        PaymentWidget panel([&](const PaymentData& d) { got << d; });
        QVERIFY(got.isEmpty());
        panel.show();
        QCOMPARE(got.size(), 1);
        play(panel, steps);
        // Only the final report counts here. Steps may cause reports in between, whose number this
        // table leaves open.
        const PaymentData last = got.last();
        QTEST(last.paymentMethod, "method");
        QTEST(orNull(last.onlineService), "service");
        // An absent account becomes 0, the mark the table uses for none.
        QTEST(last.selectedBankId.value_or(0), "bankId");
        QTEST(orNull(last.chequeDetails), "cheque");
        QTEST(orNull(last.transactionId), "transactionId");
        // The panel fills in no amounts; both are still zero when the data is handed over.
        QVERIFY(last.paidAmount.isZero() && last.changeAmount.isZero());
        // An account is handed over with a bank transfer only.
        InvoicePayment credit;
        credit.paymentType = QStringLiteral("Credit");
        // Passes the data on to an invoice of type Credit, the way a dialog would use it. The
        // check after it reads as an implication: if an account is present, the invoice must count
        // as paid by bank transfer.
        credit.takePayment(last);
        QVERIFY(!last.selectedBankId || credit.byBankTransfer());
    }

    // The picked account names the transfer entry and the list goes; the
    // panel's search is its own, in the shop currency, and calls nobody.
    void invoicePanelSearchesOnItsOwn()
    {
        // Takes a copy of the current shop, changes the currency alone and stores it back, so the
        // other shop fields keep their values. It runs before the panel exists, so the list is
        // built with AED.
        Session::instance().setShop([] {
            SessionShop s = Session::instance().shop();
            s.currency = QStringLiteral("AED");
            return s;
        }());
        banks()->setSearchText(QStringLiteral("zzz")); // left on the bank page
        int calls = 0;
        PaymentWidget panel([&](const PaymentData&) { ++calls; });
        panel.show();
        panel.setMethod(QStringLiteral("Online"));
        panel.setService(QStringLiteral("Bank Transfer"));
        QVERIFY(panel.bankListShown());
        // Both accounts are listed although the controller's search is "zzz", which matches
        // neither.
        QCOMPARE(panel.bankList()->count(), 2);
        QVERIFY(panel.bankList()->item(0)->text().endsWith(QStringLiteral("AED 1500.00")));
        // The count is taken after the method and service changes, which may report by themselves,
        // so the comparison below covers typing in the search field alone.
        const int before = calls;
        panel.searchField()->setText(QStringLiteral("no such bank"));
        QCOMPARE(calls, before);
        // With no match the list is not empty: its first row is a message, so code that handles a
        // click must not take every row for an account.
        QCOMPARE(panel.bankList()->item(0)->text(), QStringLiteral("No banks found"));
        QCOMPARE(banks()->searchText(), QStringLiteral("zzz"));
        panel.searchField()->setText(QStringLiteral("bank 2"));
        // After filtering, Bank 2 sits at row 0, so expecting id 2 shows that the click is
        // resolved through the filtered row and not through its position in the full list.
        emit panel.bankList()->itemClicked(panel.bankList()->item(0));
        QCOMPARE(panel.submitPayment().selectedBankId, std::optional<qint64>(2));
        QVERIFY(!panel.bankListShown());
        QCOMPARE(panel.serviceBox()->itemText(0), QStringLiteral("Bank 2 (Acc#: AC-2)"));
        // Only the beginning is compared because the text ends in a timestamp. The transaction id
        // prints as nothing, being empty and not null.
        QVERIFY(panel.submitPayment().toString().startsWith(
            QStringLiteral("PaymentData(paymentMethod: Online, chequeDetails: null, onlineService: Bank Transfer, "
                           "selectedBankId: 2, transactionId: , paidAmount: 0.0, changeAmount: 0.0, timestamp: ")));
    }

    void pickerCallsBack_data()
    {
        QTest::addColumn<QStringList>("steps"); // "cash", "cheque", "online", "pick:index", "note:text"
        QTest::addColumn<int>("calls");
        QTest::addColumn<QString>("method");
        QTest::addColumn<qint64>("bankId"); // 0: none
        QTest::addColumn<QString>("cheque");
        // Each step makes one call, so three steps give 3, and showing the picker adds none. Index
        // 1 is the second account, with id 2, which cash then drops.
        QTest::newRow("online then cash") << QStringList{"online", "pick:1", "cash"} << 3 << "cash" << 0LL << "null";
        QTest::newRow("online again keeps the account") << QStringList{"online", "pick:1", "online"} << 3 << "onlineTransfer"
                                                        << 2LL << "null";
        // Cash discards the account for good: returning to online reports no account until the
        // user picks again, even though one was chosen earlier.
        QTest::newRow("online after cash needs a new pick")
            << QStringList{"online", "pick:0", "cash", "online"} << 4 << "onlineTransfer" << 0LL << "null";
        // Here the picker differs from the invoice panel, where a change of method empties the
        // cheque text.
        QTest::newRow("the note survives a switch") << QStringList{"cheque", "note:Chq 7", "cash", "cheque"} << 4 << "cheque"
                                                    << 0LL << "Chq 7";
    }
    void pickerCallsBack()
    {
        QFETCH(QStringList, steps);
        int calls = 0;
        // These receivers are declared before the picker and overwritten by each call, so after
        // the steps they hold what was reported last.
        std::optional<BanksModel> bank;
        PaymentMethod method = PaymentMethod::cash;
        std::optional<QString> cheque;
        PaymentSelectionWidget picker(true, [&](const std::optional<BanksModel>& b, PaymentMethod m, const std::optional<QString>& c) {
            ++calls;
            bank = b;
            method = m;
            cheque = c;
        });
        picker.show();
        QCOMPARE(calls, 0);
        for (const QString& step : steps) {
            if (step == QLatin1String("cash"))
                picker.choose(PaymentMethod::cash);
            else if (step == QLatin1String("cheque"))
                picker.choose(PaymentMethod::cheque);
            else if (step == QLatin1String("online"))
                picker.choose(PaymentMethod::onlineTransfer);
            else if (step.startsWith(QLatin1String("pick:")))
                emit picker.bankBox()->activated(step.mid(5).toInt());
            else if (step.startsWith(QLatin1String("note:"))) {
                QSignalBlocker block(picker.chequeField()); // one call for the whole text
                picker.chequeField()->setPlainText(step.mid(5));
                // A blocked object also swallows signals emitted by hand, so blocking has to end
                // before the next line.
                block.unblock();
                emit picker.chequeField()->textChanged();
            }
        }
        QTEST(calls, "calls");
        QTEST(paymentMethodName(method), "method");
        QTEST(bank ? bank->id : 0, "bankId");
        QTEST(orNull(cheque), "cheque");
        // What the picker says it holds must agree with what it last told its caller.
        QCOMPARE(picker.bank().has_value(), bank.has_value());
    }

    // The list holds every account whatever the bank page searches, names an
    // account without a bank "Unknown Bank", and shows the balance at picking.
    void pickerListsAndShowsTheBalance()
    {
        // Written straight to the table, so the controller learns of the missing name only through
        // the fetch that follows.
        sql::exec("UPDATE bank_accounts SET bank_name = NULL WHERE id = 2");
        QVERIFY(banks()->fetchBanks());
        banks()->setSearchText(QStringLiteral("zzz"));
        // An empty callback is passed on purpose: choosing and picking must work when nobody
        // listens.
        PaymentSelectionWidget picker(true, {});
        picker.show();
        picker.choose(PaymentMethod::onlineTransfer);
        QVERIFY(picker.bankBox()->isVisible());
        QCOMPARE(picker.bankBox()->count(), 2);
        QCOMPARE(picker.bankBox()->itemText(1), QStringLiteral("Unknown Bank (Acc: AC-2)"));
        emit picker.bankBox()->activated(0);
        QCOMPARE(picker.balanceLabel()->text(), QStringLiteral("1500.00"));
        QVERIFY(picker.balanceLabel()->isVisible());
        // The stored balance falls to 1400 and is fetched again, yet the label keeps 1500.00, the
        // figure at the moment of picking. The refreshed list must not lose the selected row
        // either.
        QVERIFY(banks()->changeBankBalanceById(1, -100));
        QVERIFY(banks()->fetchBanks());
        QCOMPARE(picker.balanceLabel()->text(), QStringLiteral("1500.00"));
        QCOMPARE(picker.bankBox()->currentIndex(), 0);
    }

    void pickerWithoutAccountsOrHidden()
    {
        sql::exec("DELETE FROM bank_accounts");
        QVERIFY(banks()->fetchBanks());
        PaymentSelectionWidget picker(true, {});
        picker.show();
        picker.choose(PaymentMethod::onlineTransfer);
        // isVisible() is true only when the parents are shown as well, so the picker had to be
        // shown before these checks.
        QVERIFY(picker.noBanksLabel()->isVisible());
        QVERIFY(!picker.bankBox()->isVisible());

        int calls = 0;
        QWidget host;
        // Showing a parent normally shows its children too, so a picker built with false must hide
        // itself explicitly. The host is declared first so that the picker is destroyed before it;
        // the other way round, the host would delete a child living on the stack.
        PaymentSelectionWidget hidden(false, [&](auto&&...) { ++calls; }, &host);
        host.show();
        QVERIFY(!hidden.isVisible());
        hidden.choose(PaymentMethod::cheque);
        QCOMPARE(calls, 0);
    }
};

DIRU_TEST_MAIN(TestPaymentPanels)
#include "tst_paymentpanels.moc"
