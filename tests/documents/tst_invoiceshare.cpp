/*
 * Checks how an invoice is shared: the PDF is built, a number is asked for, and the file, text and
 * number go to a ShareChannel. The widget tests share a FakeChannel with the widget, set its
 * answers first and read its recorded calls and the shown messages afterwards. The remaining tests
 * work without the widget: they check how typed numbers are cleaned, when the number dialog
 * closes, and how DesktopShareChannel behaves with a script in place of xdg-mime and a recording
 * function in place of the URL opener.
 */
#include "PdfReadBack.h"
#include "TestEnv.h"

#include "core/Session.h"
#include "core/TextRuns.h"
#include "documents/DocumentUi.h"
#include "documents/InvoiceSharingWidget.h"
#include "documents/PdfFontHelper.h"
#include "documents/ShareChannel.h"
#include "documents/WhatsAppNumberDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

using Kind = InvoiceSharingWidget::Outcome::Kind;

namespace {

// Answers as it is told and keeps what it was given.
struct FakeChannel : ShareChannel {
    // NoAnswer is kept apart from No: it makes the check return a Failure, which the user sees as
    // an error, while No leads to the "WhatsApp Not Found" message.
    enum class Installed { Yes, No, NoAnswer };
    Installed installed = Installed::Yes;
    bool shareFails = false;
    struct Call {
        QString path, text, phone;
    };
    QList<Call> calls;

    Result<bool> isWhatsAppInstalled() override
    {
        if (installed == Installed::NoAnswer)
            return Failure{QStringLiteral("no answer")};
        return installed == Installed::Yes;
    }
    ::Outcome shareFile(const QString& path, const QString& text, const QString& phone) override
    {
        // The call is recorded before the failure is decided, so a refused share still appears in
        // the list.
        calls << Call{path, text, phone};
        if (shareFails)
            return Failure{QStringLiteral("channel closed")};
        return {};
    }
};

struct Shown {
    QString title, message;
};

// Column gaps in the extracted text vary in width, so runs of blanks and tabs become one blank:
// "Rice     10.00" turns into "Rice 10.00". Line breaks are kept, so a phrase without one matches
// only within a single line.
QString flat(const QString& pdf)
{
    return PdfReadBack::text(pdf, 0, true).replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" "));
}

} // namespace

class TestInvoiceShare : public QObject {
    Q_OBJECT

    std::shared_ptr<FakeChannel> m_channel;
    QList<Shown> m_shown;

    // Without a record the given name is ignored and left empty.
    static void shop(bool record, const QString& name = QStringLiteral("Dukan Store"))
    {
        SessionShop s;
        s.hasRecord = record;
        s.name = record ? name : QString();
        Session::instance().setShop(s);
    }
    // The sale details screen's share of the till example.
    InvoiceSharingWidget::Outcome share(const std::optional<QString>& number,
                                        const QString& customer = QStringLiteral("Bilal"))
    {
        // The widget lives only for this call. The channel is held by a shared pointer, so the
        // test can still read the recorded calls afterwards.
        InvoiceSharingWidget sharing(m_channel);
        // nullopt stands for a cancelled number dialog.
        sharing.setNumberAsker([number](QWidget*) { return number; });
        InvoiceItem rice;
        rice.description = QStringLiteral("Rice");
        rice.quantity = *Quantity::fromDouble(10);
        rice.unitPrice = 100;
        // 10 x 100 is 100000 cents before the discount; taking off 5000 leaves the 950.00 that the
        // printed row shows.
        rice.total = Money::fromCents(100000);
        rice.discountValue = Money::fromCents(5000);
        // The last three amounts are passed in as they should print, not summed from the items:
        // the row comes to 950 while subtotal and grand total read 930, with 500 as previous due.
        return sharing.shareInvoiceWithDialog(nullptr, customer, QStringLiteral("1042"), {rice}, 930, 930, 500);
    }
    static QString sharedFile() { return InvoiceSharingWidget::folder() + QStringLiteral("/Invoice_1042.pdf"); }

private slots:
    void initTestCase() { PdfFontHelper::init(); }
    void init()
    {
        TestEnv::reset();
        // A file left by an earlier test would make the existence checks pass wrongly and the
        // cancel check fail.
        QFile::remove(sharedFile());
        // A new fake for each test restores the default answers and empties the call list.
        m_channel = std::make_shared<FakeChannel>();
        m_shown.clear();
        DocumentUi::install({[this](QWidget*, const QString& title, const QString& message, DocumentUi::Tone) {
                                 m_shown << Shown{title, message};
                             },
                             {}});
        shop(true);
    }
    void cleanup()
    {
        DocumentUi::install({});
        Session::instance().setShop({});
    }

    void sentToTheDigits_data()
    {
        QTest::addColumn<bool>("record");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::newRow("shop name") << true << "Dukan Store" << "Invoice #1042 from Dukan Store";
        // The record decides, not the name: a record with an empty name leaves the text ending in
        // a blank, and only a missing record gives "Our Store".
        QTest::newRow("empty shop name") << true << "" << "Invoice #1042 from ";
        QTest::newRow("no record") << false << "" << "Invoice #1042 from Our Store";
    }
    void sentToTheDigits()
    {
        QFETCH(bool, record);
        QFETCH(QString, name);
        QFETCH(QString, text);
        shop(record, name);
        const InvoiceSharingWidget::Outcome out = share(QStringLiteral("923001234567"));
        QCOMPARE(out.kind, Kind::Sent);
        QCOMPARE(m_channel->calls.size(), 1);
        QCOMPARE(m_channel->calls.first().text, text);
        QCOMPARE(m_channel->calls.first().phone, QStringLiteral("923001234567"));
        QCOMPARE(m_channel->calls.first().path, sharedFile());
        QVERIFY(QFile::exists(sharedFile()));
        // A private folder, not a guessable name in the shared one.
        QVERIFY(QFileInfo(sharedFile()).absolutePath() != QDir(QDir::tempPath()).absolutePath());
        // A successful share also shows exactly one message.
        QCOMPARE(m_shown.size(), 1);
        // It says what happened: the chat is open, the PDF is attached by hand from its folder.
        QCOMPARE(m_shown.first().title, QStringLiteral("WhatsApp Chat Opened"));
        // The message names the folder, not the file, in the platform's own separators. The path
        // goes through isolatedPath() here too, so the comparison includes whatever that adds.
        QCOMPARE(m_shown.first().message, QStringLiteral("The chat with 923001234567 is open. Attach the invoice PDF from the "
                                                         "folder shown: ")
                                              + isolatedPath(QDir::toNativeSeparators(QFileInfo(sharedFile()).absolutePath())));
    }

    void notInstalled()
    {
        // A clear "no" must end the share before shareFile() is reached, and it has its own title
        // instead of the general error.
        m_channel->installed = FakeChannel::Installed::No;
        QCOMPARE(share(QStringLiteral("923001234567")).kind, Kind::NotInstalled);
        QVERIFY(m_channel->calls.isEmpty());
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().title, QStringLiteral("WhatsApp Not Found"));
        QCOMPARE(m_shown.first().message, QStringLiteral("Please install WhatsApp to share the invoice"));
    }

    // The channel can fail at the installed check or at the share itself. Both must end as Failed,
    // with the channel's own reason passed through unchanged.
    void channelFailures_data()
    {
        QTest::addColumn<bool>("noAnswer");
        QTest::addColumn<QString>("reason");
        QTest::newRow("installed check unanswered") << true << "no answer";
        QTest::newRow("share refused") << false << "channel closed";
    }
    void channelFailures()
    {
        QFETCH(bool, noAnswer);
        QFETCH(QString, reason);
        if (noAnswer)
            m_channel->installed = FakeChannel::Installed::NoAnswer;
        else
            m_channel->shareFails = true;
        const InvoiceSharingWidget::Outcome out = share(QStringLiteral("923001234567"));
        QCOMPARE(out.kind, Kind::Failed);
        QCOMPARE(out.error, reason);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().title, QStringLiteral("Error"));
        QCOMPARE(m_shown.first().message, QStringLiteral("Failed to share invoice: ") + reason);
    }

    void cancelWritesNothing()
    {
        QCOMPARE(share(std::nullopt).kind, Kind::Cancelled);
        // This relies on init() having removed the file beforehand.
        QVERIFY(!QFile::exists(sharedFile()));
        QVERIFY(m_channel->calls.isEmpty());
        QVERIFY(m_shown.isEmpty());
    }

    void failedBuildIsShown()
    {
        InvoiceSharingWidget sharing(m_channel);
        // The share() helper has no way to report whether the number was asked for, so this test
        // sets up its own widget and flag.
        bool asked = false;
        sharing.setNumberAsker([&asked](QWidget*) {
            asked = true;
            return std::optional<QString>(QStringLiteral("923001234567"));
        });
        SessionShop unreadable;
        // Bytes that are no image are the input meant to break the document build.
        unreadable.logo = QByteArray("not an image");
        Session::instance().setShop(unreadable);
        const InvoiceSharingWidget::Outcome out
            = sharing.shareInvoiceWithDialog(nullptr, {}, QStringLiteral("1042"), {InvoiceItem()}, 0, 0, 0);
        QCOMPARE(out.kind, Kind::Failed);
        // The build has to fail before the number dialog, so the user is not asked for a number
        // that cannot be used.
        QVERIFY(!asked);
        QCOMPARE(m_shown.size(), 1);
        // Only the prefix is compared, which leaves the wording of the reason free to change.
        QVERIFY(m_shown.first().message.startsWith(QStringLiteral("Failed to share invoice: ")));
    }

    void sharedDocumentTexts()
    {
        QCOMPARE(share(QStringLiteral("923001234567")).kind, Kind::Sent);
        const QString t = flat(sharedFile());
        // The item row reads as line number, name, quantity, unit price, discount and net total:
        // 10 x 100 - 50 = 950.
        for (const char* expected :
             {"1 Rice 10.00 PKR100.00 PKR50.00 PKR950.00", "Previous Due: PKR500.00", "Subtotal: PKR930.00",
              "GRAND TOTAL: PKR930.00", "Invoice #: 1042", "Customer: Bilal", "Thank you for your business!",
              "Powered by Tillora", "Dukan Store"})
            QVERIFY2(t.contains(QLatin1String(expected)), qPrintable(QLatin1String(expected) + "\nin:\n" + t));
        // No user is signed in by this class, so the cashier label is expected without a name
        // after it.
        for (const char* absent : {"Discount:", "In Words", "Cashier: Asad"})
            QVERIFY2(!t.contains(QLatin1String(absent)), absent);
        QVERIFY(t.contains("Cashier:"));
        // The logo shows even when the record holds none: the default icon.
        QCOMPARE(PdfReadBack::imageCount(sharedFile()), 1);
    }

    void arabicCustomerGetsTheFont()
    {
        QCOMPARE(share(QStringLiteral("923001234567"), QStringLiteral("احمد علی")).kind, Kind::Sent);
        // pdffonts lists the fonts used in the file, which shows that the Arabic face was chosen.
        // Reading the name back as text shows that its glyphs still map to the right characters.
        QVERIFY(PdfReadBack::run("pdffonts", {sharedFile()}).contains("NotoNaskhArabic"));
        QVERIFY(PdfReadBack::text(sharedFile()).contains(QStringLiteral("احمد علی")));
    }

    void numberDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("digits"); // empty: refused
        QTest::newRow("digits") << "923001234567" << "923001234567";
        // Blanks and dashes go first and the length is checked on what remains, here 12 digits.
        // The rows below mark the limits: 7 and 15 digits pass, 6 and 16 do not.
        QTest::newRow("blanks and dashes dropped") << " 92 300-123 4567 " << "923001234567";
        QTest::newRow("seven digits") << "1234567" << "1234567";
        QTest::newRow("fifteen digits") << "123456789012345" << "123456789012345";
        QTest::newRow("empty") << "  " << "";
        QTest::newRow("six digits") << "123456" << "";
        QTest::newRow("sixteen digits") << "1234567890123456" << "";
        // Dropping the plus would leave a valid 12-digit number, so this row proves that other
        // characters refuse the input instead of being stripped.
        QTest::newRow("a plus") << "+923001234567" << "";
        QTest::newRow("letters and shell") << "92300;rm -rf" << "";
    }
    void numberDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QString, digits);
        const Result<QString> r = WhatsAppNumberDialog::digits(typed);
        // An empty expected value doubles as "refused", so one column covers both results.
        QCOMPARE(r.ok(), !digits.isEmpty());
        if (r)
            QCOMPARE(*r, digits);
    }

    void numberDialogStaysOpenUntilANumber()
    {
        WhatsAppNumberDialog dialog;
        // show() returns at once, unlike exec(), so the test can click the buttons and look at the
        // dialog between clicks.
        dialog.show();
        auto* field = dialog.findChild<QLineEdit*>("numberField");
        auto* send = dialog.findChild<QPushButton*>("sendButton");
        auto* message = dialog.findChild<QLabel*>("numberMessage");
        QVERIFY(field && send && message);
        send->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(message->text(), QStringLiteral("Please enter a phone number"));
        // This cleans to 1234, four digits and so below the minimum of seven. The dialog must stay
        // open and say something, but the wording is not fixed here.
        field->setText("12-34");
        send->click();
        QVERIFY(dialog.isVisible() && !message->text().isEmpty());
        field->setText("92 300 1234567");
        send->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // number() gives the cleaned digits, not the text as typed.
        QCOMPARE(dialog.number(), QStringLiteral("923001234567"));
    }

    // The desktop channel asks xdg-mime with an argument list and waits a bounded time.
    void desktopInstalledCheck_data()
    {
        QTest::addColumn<QString>("script"); // body of the stand-in xdg-mime; empty: none there
        QTest::addColumn<int>("answer");     // 1 yes, 0 no, -1 failure
        QTest::newRow("handler") << "echo whatsapp-desktop.desktop" << 1;
        // A successful run that prints nothing means no handler is registered, which is a plain
        // "no" and not a failure.
        QTest::newRow("no handler") << "exit 0" << 0;
        // The script sleeps 20 seconds against a wait of 1000 ms, so the check has to give up and
        // report a failure.
        QTest::newRow("hangs") << "sleep 20" << -1;
        QTest::newRow("not installed") << "" << -1;
    }
    void desktopInstalledCheck()
    {
        QFETCH(QString, script);
        QFETCH(int, answer);
        const QString program = TestEnv::dir() + "/xdg-mime";
        const QString argsFile = TestEnv::dir() + "/args";
        if (!script.isEmpty()) {
            QFile f(program);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The arguments are written before the row's own command runs, so even the hanging
            // script leaves them behind. Each one is followed by a bar, which shows where one
            // argument ends and the next begins. Both values are filled in by one arg() call, so a
            // percent sign in the first is not taken for a marker.
            f.write(QStringLiteral("#!/bin/sh\nprintf '%s|' \"$@\" > '%1'\n%2\n").arg(argsFile, script).toUtf8());
            // Closing flushes the script and must come before it is run, since Linux refuses to
            // execute a file that is still open for writing.
            f.close();
            f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        DesktopShareChannel channel;
        channel.program = program;
        channel.waitMs = 1000;
        const Result<bool> r = channel.isWhatsAppInstalled();
        // Only -1 stands for a failure; 0 and 1 are both answers, told apart by the value below.
        QCOMPARE(r.ok(), answer >= 0);
        if (r)
            QCOMPARE(*r, answer == 1);
        if (!script.isEmpty()) {
            QFile args(argsFile);
            QVERIFY(args.open(QIODevice::ReadOnly));
            QCOMPARE(args.readAll(), QByteArray("query|default|x-scheme-handler/whatsapp|"));
        }
    }

    void desktopShareOpensTheLinkAndTheFolder()
    {
        QList<QUrl> opened;
        DesktopShareChannel channel;
        channel.openUrl = [&opened](const QUrl& url) {
            opened << url;
            return true;
        };
        QVERIFY(channel.shareFile("/tmp/x/Invoice_7.pdf", "Invoice #7 from A&B Store", "923001234567").ok());
        // The order matters to the checks below: the chat link is opened first, then the folder
        // that holds the PDF.
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.at(0).toString(QUrl::FullyEncoded),
                 QStringLiteral("whatsapp://send?phone=923001234567&text=Invoice%20%237%20from%20A%26B%20Store"));
        QCOMPARE(opened.at(1), QUrl::fromLocalFile("/tmp/x"));

        // An opener that returns false must turn the share into a failure.
        channel.openUrl = [](const QUrl&) { return false; };
        QVERIFY(!channel.shareFile("/tmp/x/Invoice_7.pdf", "text", "923001234567").ok());
    }
};

DIRU_TEST_MAIN(TestInvoiceShare)
#include "tst_invoiceshare.moc"
