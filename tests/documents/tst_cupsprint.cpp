#include "PrivateCups.h"
#include "TestEnv.h"
#include "ToolRun.h"

#include "documents/InvoiceLayout.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "documents/TestPrints.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <memory>

// Prints for real, without the dialog, through a CUPS scheduler of the test's
// own (PrivateCups: nothing of the machine's print server is touched) to a
// CUPS-PDF queue, and reads back what came out. Skips (with the reason) where
// CUPS can't run.
class TestCupsPrint : public QObject {
    Q_OBJECT

    const QString queue = QStringLiteral("DiruTestPDF");
    const QString ppd = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd");
    std::unique_ptr<PrivateCups> cups;
    QString output; // where the queue writes each job

private slots:
    void initTestCase()
    {
        TestEnv::reset();
        // Made first: from here on this process's printing goes to the private
        // scheduler (libcups reads CUPS_SERVER at its first call and keeps it).
        cups = std::make_unique<PrivateCups>(QDir(TestEnv::dir()).filePath(QStringLiteral("cups")));
        Printing::clearTestHooks(); // this test is the one that sees the real printers
        PdfFontHelper::init();
        for (const char* tool : {"cupsd", "lpadmin", "lpstat"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                QSKIP("CUPS is not installed (packages cups and printer-driver-cups-pdf)");
        if (!QFile::exists(ppd))
            QSKIP("the CUPS-PDF driver is not installed (package printer-driver-cups-pdf)");
        if (QStandardPaths::findExecutable(QStringLiteral("gs")).isEmpty())
            QSKIP("Ghostscript is not installed (package ghostscript)");
        if (!cups->start())
            QSKIP(qPrintable("cupsd could not be started here: " + cups->errorString()));
        // The queue's filters are the CUPS-PDF driver's; the job they make (the
        // PostScript cups-pdf gets) goes to a file in the test's folder.
        output = QDir(TestEnv::dir()).filePath(QStringLiteral("job.ps"));
        if (!cups->addQueue(queue, ppd, output))
            QSKIP(qPrintable("the CUPS-PDF queue could not be added: " + cups->errorString()));
        if (!QTest::qWaitFor([this] { return Printing::installedPrinters().contains(queue); }, 10000))
            QSKIP("the CUPS-PDF queue does not show among the printers");
    }

    // The queue goes and cupsd ends: nothing of the run stays on the machine.
    void cleanupTestCase()
    {
        if (cups)
            QVERIFY2(cups->stop(), qPrintable(cups->errorString()));
    }

    // Prints the document to the queue; the PDF made of the job as cups-pdf
    // makes it (Ghostscript's pdfwrite), or "" when none came out.
    QString printed(const Document& doc)
    {
        const QString token = QStringLiteral("diru-cups-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        const Printing::Outcome out = Printing::printTo(doc, queue, token);
        if (out.kind != Printing::Outcome::Kind::Printed) {
            qWarning("%s", qPrintable(out.error));
            return {};
        }
        // The scheduler has the job once printTo() returns: once none waits or
        // prints, it has come out.
        const bool ended = cups->waitForJobs(queue);
        QFile job(output);
        // The job's title, its name, tells it from an earlier job's file.
        const QByteArray title = "%%Title: (" + token.toUtf8() + ')';
        if (!ended || !job.open(QIODevice::ReadOnly) || !job.readAll().contains(title)) {
            qWarning("no job %s in %s:\n%s", qPrintable(token), qPrintable(output), qPrintable(cups->report()));
            return {};
        }
        job.close();
        const QString pdf = QDir(TestEnv::dir()).filePath(token + QStringLiteral(".pdf"));
        const ToolRun made = ToolRun::of(QStringLiteral("gs"), {QStringLiteral("-q"), QStringLiteral("-dNOPAUSE"),
                                                                QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                                                                QStringLiteral("-sDEVICE=pdfwrite"),
                                                                QStringLiteral("-sOutputFile=") + pdf, output});
        QFile::remove(output);
        if (!made.ok) {
            qWarning("%s", qPrintable(made.out));
            return {};
        }
        return pdf;
    }

    void printsToTheQueue()
    {
        TestPrints::Values v;
        v.businessName = QStringLiteral("Dukan Store");
        v.currency = QStringLiteral("PKR");
        v.sampleText = QStringLiteral("123456");
        v.printerType = QStringLiteral("a4");
        const QString found = printed(TestPrints::invoiceTest(v));
        QVERIFY(!found.isEmpty());
        const ToolRun info = ToolRun::of("pdfinfo", {found});
        QVERIFY2(info.ok, qPrintable(info.out));
        QVERIFY(info.out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\b"))));
        QVERIFY(info.out.contains(QRegularExpression(QStringLiteral("595(\\.\\d+)? x 84[12]"))));
        QFile::remove(found);
    }

    void thermalInvoiceKeepsItsWidth()
    {
        Invoice::Context c = Invoice::currentContext().valueOr({});
        c.shop.hasRecord = true;
        c.shop.printerType = QStringLiteral("thermal");
        c.shop.thermalSize = QStringLiteral("80mm");
        c.cashier = QStringLiteral("Asad");
        Invoice::PrintValues v;
        v.invoiceNumber = QStringLiteral("7");
        InvoiceItem rice;
        rice.description = QStringLiteral("Rice");
        rice.quantity = *Quantity::fromDouble(1);
        rice.unitPrice = 100;
        rice.total = Money::fromCents(10000);
        v.items = {rice};
        v.netAmount = Money::fromCents(10000);
        const Result<Document> doc = Invoice::printDocument(v, c);
        QVERIFY2(doc.ok(), qPrintable(doc.error()));
        const QString found = printed(*doc);
        QVERIFY(!found.isEmpty());
        const ToolRun info = ToolRun::of("pdfinfo", {found});
        QVERIFY2(info.out.contains(QRegularExpression(QStringLiteral("size:\\s+22[67](\\.\\d+)? x "))), qPrintable(info.out));
        QFile::remove(found);
    }
};

DIRU_TEST_MAIN(TestCupsPrint)
#include "tst_cupsprint.moc"
