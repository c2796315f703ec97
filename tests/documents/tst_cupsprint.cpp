#include "TestEnv.h"

#include "documents/InvoiceLayout.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "documents/TestPrints.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

// Prints for real, without the dialog, to a CUPS-PDF queue and finds the PDF
// that cups-pdf writes. Skips (with the reason) where CUPS can't run.
class TestCupsPrint : public QObject {
    Q_OBJECT

    const QString queue = QStringLiteral("DiruTestPDF");

    struct Ran {
        bool ok = false;
        QString out;
    };
    static Ran run(const QString& program, const QStringList& args, int ms = 30000)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(program, args);
        if (!p.waitForStarted(5000))
            return {false, program + QStringLiteral(" did not start")};
        if (!p.waitForFinished(ms)) {
            p.kill();
            p.waitForFinished(1000);
            return {false, program + QStringLiteral(" did not finish")};
        }
        return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString::fromUtf8(p.readAll())};
    }
    static bool schedulerRunning() { return run("lpstat", {"-r"}, 5000).out.contains("scheduler is running"); }

    // Where cups-pdf writes the jobs of this user ("Out" of cups-pdf.conf).
    static QString outputDir()
    {
        const passwd* pw = getpwuid(getuid());
        const QString home = pw ? QString::fromLocal8Bit(pw->pw_dir) : QDir::homePath();
        const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
        QString out = QStringLiteral("${HOME}/PDF");
        QFile conf(QStringLiteral("/etc/cups/cups-pdf.conf"));
        if (conf.open(QIODevice::ReadOnly)) {
            static const QRegularExpression line(QStringLiteral("^\\s*Out\\s+(\\S+)"), QRegularExpression::MultilineOption);
            const auto m = line.match(QString::fromUtf8(conf.readAll()));
            if (m.hasMatch())
                out = m.captured(1);
        }
        return out.replace(QStringLiteral("${HOME}"), home).replace(QStringLiteral("${USER}"), user);
    }

private slots:
    void initTestCase()
    {
        TestEnv::reset();
        Printing::clearTestHooks(); // this test is the one that sees the real printers
        PdfFontHelper::init();
        if (QStandardPaths::findExecutable("cupsd").isEmpty() || QStandardPaths::findExecutable("lpadmin").isEmpty())
            QSKIP("CUPS is not installed (packages cups and printer-driver-cups-pdf)");
        if (!QFile::exists("/usr/lib/cups/backend/cups-pdf"))
            QSKIP("the cups-pdf backend is not installed (package printer-driver-cups-pdf)");
        if (!schedulerRunning()) {
            const Ran started = run("cupsd", {}, 10000); // forks into the background
            if (!QTest::qWaitFor([] { return schedulerRunning(); }, 10000))
                QSKIP(qPrintable("cupsd could not be started here: " + started.out.trimmed()));
        }
        Ran added = run("lpadmin", {"-p", queue, "-v", "cups-pdf:/", "-m", "lsb/usr/cups-pdf/CUPS-PDF_noopt.ppd", "-E"});
        if (!added.ok)
            added = run("lpadmin", {"-p", queue, "-v", "cups-pdf:/", "-P", "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd", "-E"});
        if (!added.ok)
            QSKIP(qPrintable("the CUPS-PDF queue could not be added: " + added.out.trimmed()));
        if (!QTest::qWaitFor([this] { return Printing::installedPrinters().contains(queue); }, 10000))
            QSKIP("the CUPS-PDF queue does not show among the printers");
    }

    // Prints the document to the queue; the PDF cups-pdf wrote for it.
    QString printed(const Document& doc)
    {
        const QString token = QStringLiteral("diru-cups-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        const Printing::Outcome out = Printing::printTo(doc, queue, token);
        if (out.kind != Printing::Outcome::Kind::Printed) {
            qWarning("%s", qPrintable(out.error));
            return {};
        }
        const QDir dir(outputDir());
        QString found;
        // cups-pdf writes the file as it goes: it is whole once it ends its last section.
        const auto whole = [](const QString& path) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
                return false;
            file.seek(qMax<qint64>(0, file.size() - 32));
            return file.readAll().contains("%%EOF");
        };
        const bool written = QTest::qWaitFor(
            [&] {
                for (const QString& f : dir.entryList({QStringLiteral("*.pdf")}, QDir::Files))
                    if (f.contains(token) && whole(dir.filePath(f)))
                        found = dir.filePath(f);
                return !found.isEmpty();
            },
            60000);
        if (!written)
            qWarning("no whole PDF for the job in %s", qPrintable(dir.path()));
        return found;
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
        const Ran info = run("pdfinfo", {found});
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
        const Ran info = run("pdfinfo", {found});
        QVERIFY2(info.out.contains(QRegularExpression(QStringLiteral("size:\\s+22[67](\\.\\d+)? x "))), qPrintable(info.out));
        QFile::remove(found);
    }
};

DIRU_TEST_MAIN(TestCupsPrint)
#include "tst_cupsprint.moc"
