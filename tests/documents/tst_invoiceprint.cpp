/*
 * Drives the invoice widget's print call through replaceable printer, save-dialog and message
 * hooks, and checks the returned outcome, the questions asked, the messages shown and the PDF left
 * on disk. Before each test, init() installs a message recorder, a thermal shop and a signed-in
 * user; the test then picks its route by adding print hooks or a save answer. These settings are
 * shared by the whole process, so cleanup() removes the hooks and resets the shop to keep one
 * test's answers out of the next.
 */
#include "PdfReadBack.h"
#include "TestEnv.h"

#include "core/Session.h"
#include "documents/DocumentUi.h"
#include "documents/InvoicePrintWidget.h"
#include "documents/PdfFontHelper.h"

#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>

using Kind = Printing::Outcome::Kind;

namespace {

// One message as passed to DocumentUi. The tone is dropped, so no check here depends on it.
struct Shown {
    QString title;
    QString message;
};

} // namespace

// The print button's hand-over, answered through the printing seams.
class TestInvoicePrint : public QObject {
    Q_OBJECT

    QList<Shown> m_shown;
    QStringList m_asked; // caption, then suggested path, per save dialog

    static void shop(const QString& printerType)
    {
        SessionShop s;
        s.hasRecord = true;
        s.name = QStringLiteral("Dukan Store");
        s.printerType = printerType;
        s.thermalSize = QStringLiteral("80mm");
        Session::instance().setShop(s);
    }
    static void signIn()
    {
        SessionUser user;
        user.name = QStringLiteral("Asad");
        Session::instance().setCurrent(user);
    }
    static QList<InvoiceItem> items(int count)
    {
        InvoiceItem rice;
        rice.description = QStringLiteral("Rice");
        rice.quantity = *Quantity::fromDouble(1);
        rice.unitPrice = 100;
        // Money counts cents while the unit price is in whole units: 1 x 100 makes 10000 cents.
        rice.total = Money::fromCents(10000);
        return QList<InvoiceItem>(count, rice);
    }
    // The total follows the line count, so 3 lines give 30000 cents and agree with the items. The
    // widget has no parent, so the caller owns it; the tests hold it in a unique_ptr.
    static InvoicePrintWidget* widget(int lines = 1)
    {
        return new InvoicePrintWidget({QStringLiteral("Bilal"), QStringLiteral("1042"), items(lines),
                                       QStringLiteral("Sale"), Money::fromCents(lines * 10000), Money()});
    }
    // The save dialog answers with `path` ("" cancels).
    void answerSave(const QString& path)
    {
        // The path is captured by value because the asker runs after answerSave() has returned.
        Printing::setSaveAsker([this, path](QWidget*, const QString& caption, const QString& suggested) {
            m_asked << caption << suggested;
            return path;
        });
    }

private slots:
    void initTestCase() { PdfFontHelper::init(); }
    void init()
    {
        TestEnv::reset();
        m_shown.clear();
        m_asked.clear();
        DocumentUi::install({[this](QWidget*, const QString& title, const QString& message, DocumentUi::Tone) {
                                 m_shown << Shown{title, message};
                             },
                             {}});
        shop(QStringLiteral("thermal"));
        signIn();
    }
    void cleanup()
    {
        DocumentUi::install({});
        Printing::setSaveAsker({});
        Printing::clearTestHooks();
        // The user from signIn() is not cleared here; the next init() sets it again.
        Session::instance().setShop({});
    }

    // The print dialog gets every page at its own size: the roll, or A4 pages.
    void printerGetsPagesAtTheirSize_data()
    {
        QTest::addColumn<QString>("printerType");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<QSizeF>>("sizes");
        // Sizes are in points: 80 mm / 25.4 x 72 = 226.77. A height of 0 means the height is not
        // checked.
        QTest::newRow("80mm roll") << "thermal" << 3 << QList<QSizeF>{{226.77, 0}};
        // 26 lines are expected to overflow one A4 page, which exercises the page break.
        QTest::newRow("a4, two pages") << "a4" << 26 << QList<QSizeF>{{595.28, 841.89}, {595.28, 841.89}};
    }
    void printerGetsPagesAtTheirSize()
    {
        QFETCH(QString, printerType);
        QFETCH(int, lines);
        QFETCH(QList<QSizeF>, sizes);
        // Replaces the thermal shop from init() before the widget exists, so the row's printer
        // type holds whenever the session is read.
        shop(printerType);
        const QString out = TestEnv::dir() + "/printed.pdf";
        // The first hook reports one printer, which leads to the print dialog rather than the save
        // dialog. The second stands in for that dialog: it redirects the printer to a PDF and
        // returns true for "accepted".
        Printing::setTestHooks([] { return QStringList{"Counter"}; },
                               [out](QPrinter& printer, QWidget*) {
                                   printer.setOutputFormat(QPrinter::PdfFormat);
                                   printer.setOutputFileName(out);
                                   return true;
                               });
        std::unique_ptr<InvoicePrintWidget> w(widget(lines));
        const Printing::Outcome result = w->printInvoice();
        QVERIFY2(result.kind == Kind::Printed, qPrintable(result.error));
        const QList<QSizeF> read = PdfReadBack::pageSizes(out);
        // A wrong page count ends the test here, which keeps the indexed reads below in range.
        QCOMPARE(read.size(), sizes.size());
        for (int i = 0; i < sizes.size(); ++i) {
            // Half a point of rounding is allowed: for the roll a width of 227 passes and 228
            // fails.
            QVERIFY2(qAbs(read.at(i).width() - sizes.at(i).width()) < 0.5, qPrintable(QString::number(read.at(i).width())));
            if (sizes.at(i).height() > 0)
                QVERIFY(qAbs(read.at(i).height() - sizes.at(i).height()) < 0.5);
        }
        QVERIFY(m_asked.isEmpty() && m_shown.isEmpty());
    }

    void cancelledPrintDialogShowsNothing()
    {
        // False from the dialog hook is the user's cancel. It must come back as Cancelled, not
        // Failed, and without a message.
        Printing::setTestHooks([] { return QStringList{"Counter"}; }, [](QPrinter&, QWidget*) { return false; });
        std::unique_ptr<InvoicePrintWidget> w(widget());
        QCOMPARE(w->printInvoice().kind, Kind::Cancelled);
        QVERIFY(m_shown.isEmpty());
    }

    // No print hooks are set, so the widget falls back to the save asker. The suggested file name
    // is built from the invoice number, 1042.
    void noPrinterAsksWhereToSave()
    {
        const QString path = TestEnv::dir() + "/chosen.pdf";
        answerSave(path);
        std::unique_ptr<InvoicePrintWidget> w(widget());
        const Printing::Outcome result = w->printInvoice();
        QCOMPARE(result.kind, Kind::Saved);
        QCOMPARE(result.path, path);
        QCOMPARE(m_asked.value(0), QStringLiteral("Save Invoice As"));
        QCOMPARE(QFileInfo(m_asked.value(1)).fileName(), QStringLiteral("invoice_1042.pdf"));
        QVERIFY(PdfReadBack::text(path).contains("Invoice #:"));
        QVERIFY(m_shown.isEmpty());
    }

    void cancelledSaveWritesNothing()
    {
        answerSave({});
        std::unique_ptr<InvoicePrintWidget> w(widget());
        QCOMPARE(w->printInvoice().kind, Kind::Cancelled);
        // Each dialog adds a caption and a suggested path, so two entries mean it was asked once.
        QCOMPARE(m_asked.size(), 2);
        // The whole folder is listed, so a PDF under an unexpected name would also fail the test.
        QCOMPARE(QDir(TestEnv::dir()).entryList({"*.pdf"}, QDir::Files), QStringList());
        QVERIFY(m_shown.isEmpty());
    }

    void failuresShowPrintError_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("savePath"); // relative to the test folder
        QTest::addColumn<QString>("reason");
        // The folders in this path are not created by the test. The empty reason means the error
        // text is not compared, only required to be non-empty.
        QTest::newRow("file not writable") << true << "missing/folder/invoice.pdf" << "";
        QTest::newRow("nobody signed in") << false << "invoice.pdf" << "no user is signed in";
    }
    void failuresShowPrintError()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, savePath);
        QFETCH(QString, reason);
        // init() has already signed a user in, so this row has to undo that.
        if (!signedIn)
            Session::instance().clear();
        answerSave(TestEnv::dir() + "/" + savePath);
        std::unique_ptr<InvoicePrintWidget> w(widget());
        const Printing::Outcome result = w->printInvoice();
        QCOMPARE(result.kind, Kind::Failed);
        QVERIFY(!result.error.isEmpty());
        if (!reason.isEmpty())
            QCOMPARE(result.error, reason);
        QCOMPARE(m_shown.size(), 1);
        QCOMPARE(m_shown.first().title, QStringLiteral("Print Error"));
        // The message is a fixed prefix plus the outcome's error, for example "Failed to print
        // invoice: no user is signed in".
        QCOMPARE(m_shown.first().message, QStringLiteral("Failed to print invoice: ") + result.error);
        QVERIFY(!QFile::exists(TestEnv::dir() + "/" + savePath));
    }

    void buttonPrints()
    {
        answerSave(TestEnv::dir() + "/button.pdf");
        std::unique_ptr<InvoicePrintWidget> w(widget());
        auto* button = w->findChild<QPushButton*>("printInvoiceButton");
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("PRINT INVOICE"));
        // The spy must be connected before the click, since click() returns nothing and the
        // outcome arrives only through the signal.
        QSignalSpy spy(w.get(), &InvoicePrintWidget::handedOver);
        button->click();
        QCOMPARE(spy.size(), 1);
        QCOMPARE(spy.first().first().value<Printing::Outcome>().kind, Kind::Saved);
        QVERIFY(QFile::exists(TestEnv::dir() + "/button.pdf"));
    }
};

DIRU_TEST_MAIN(TestInvoicePrint)
#include "tst_invoiceprint.moc"
