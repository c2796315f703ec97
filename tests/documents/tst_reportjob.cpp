#include "PdfReadBack.h"
#include "TestEnv.h"

#include "core/TextRuns.h"
#include "core/database/WorkerDb.h"
#include "documents/PdfFontHelper.h"
#include "documents/Printing.h"
#include "documents/ReportJob.h"
#include "documents/ReportProgress.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QTest>
#include <QThread>

#include <optional>

// A report written by a job: on a worker, page by page, stopped by Cancel
// without leaving a file, its failure said.
class TestReportJob : public QObject {
    Q_OBJECT

    // A long table: rows of a number and a word, with a heading per page.
    static Document lay(const ReportRun* run, int rows)
    {
        doc::PageWriter w(doc::PageFormat::a4(32), QStringLiteral("Job"));
        if (run)
            run->attach(w);
        w.text(QStringLiteral("JOB REPORT"), {18, true}, doc::Align::Center);
        doc::Table t;
        t.columns = {{QStringLiteral("#"), 1}, {QStringLiteral("Name"), 3}};
        const auto feed = [rows](const doc::RowSink& sink) {
            for (int i = 1; i <= rows; ++i)
                sink({QString::number(i), QStringLiteral("Row %1").arg(i)}, {});
        };
        const StreamedTable table(t, feed, w.contentWidth(), run);
        table.lay(w);
        return w.finish();
    }

    std::optional<Printing::Outcome> m_outcome;
    std::atomic_bool m_running{false};
    std::atomic_bool m_release{false};

    // A report that runs until released (a minute at most), then is written whole.
    ReportJob::Work held()
    {
        return [this](const ReportRun& run) {
            m_running = true;
            for (int i = 0; i < 6000 && !m_release; ++i) {
                run.rows(i, 0);
                QThread::msleep(10);
            }
            lay(&run, 3);
        };
    }
    static QString shown(ReportProgress* panel, const char* name)
    {
        auto* label = panel->findChild<QLabel*>(QString::fromLatin1(name));
        return label && label->isVisible() ? label->text() : QString();
    }
    // A window as the application shows it, at its size.
    static void showWindow(QWidget& window, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        window.setLayoutDirection(direction);
        window.resize(900, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }

    void startJob(QWidget* parent, const ReportJob::Work& work)
    {
        ReportJob::start(parent, QStringLiteral("job"), {}, work, [this](const Printing::Outcome& o) { m_outcome = o; });
    }
    static QStringList filesLeft() { return QDir(TestEnv::dir()).entryList({QStringLiteral("*.pdf*")}, QDir::Files); }

private slots:
    void initTestCase() { PdfFontHelper::init(); }
    void init()
    {
        TestEnv::freshDatabase();
        Printing::useNoPrinterForTests();
        Printing::setSaveAsker([](QWidget*, const QString&, const QString&) -> QString { return TestEnv::dir() + "/job.pdf"; });
        m_outcome.reset();
        m_running = false;
        m_release = false;
    }
    void cleanup()
    {
        // A report a failed test left running ends before the next test.
        m_release = true;
        WorkerDb::stopAll();
        QCoreApplication::sendPostedEvents();
        Printing::setSaveAsker({});
        Printing::clearTestHooks();
    }

    // Pages handed over one by one read the same as the document built whole.
    void workerPagesMatchTheWholeDocument()
    {
        QWidget parent;
        startJob(&parent, [](const ReportRun& run) { lay(&run, 150); });
        QTRY_VERIFY_WITH_TIMEOUT(m_outcome.has_value(), 30000);
        QCOMPARE(int(m_outcome->kind), int(Printing::Outcome::Kind::Saved));
        const QString whole = PdfReadBack::save(lay(nullptr, 150), QStringLiteral("whole.pdf"));
        const QString job = TestEnv::dir() + "/job.pdf";
        QCOMPARE(m_outcome->path, job);
        const int pages = int(PdfReadBack::pageSizes(whole).size());
        QVERIFY(pages >= 3);
        QCOMPARE(PdfReadBack::pageSizes(job), PdfReadBack::pageSizes(whole));
        for (int p = 1; p <= pages; ++p)
            QCOMPARE(PdfReadBack::text(job, p), PdfReadBack::text(whole, p));
        QVERIFY(PdfReadBack::text(job, 2).contains(QStringLiteral("Name"))); // the heading again
    }

    // A streamed table reads its rows once, however often it is laid out, and
    // lays them as the same rows held in memory.
    void rowsAreReadOnce()
    {
        doc::Table t;
        t.columns = {{QStringLiteral("#"), 1}, {QStringLiteral("Name"), 3}};
        for (int i = 1; i <= 300; ++i)
            t.rows << QStringList{QString::number(i), QStringLiteral("Row %1 of a name long enough to wrap in its cell").arg(i)};
        int readings = 0;
        const auto feed = [&t, &readings](const doc::RowSink& sink) {
            ++readings;
            for (const QStringList& row : std::as_const(t.rows))
                sink(row, {doc::TextStyle{10, false, Qt::darkGreen}, doc::TextStyle{10, true}});
        };
        t.cellStyle = [](int, int column) { return column == 0 ? doc::TextStyle{10, false, Qt::darkGreen} : doc::TextStyle{10, true}; };
        doc::PageWriter held(doc::PageFormat::a4(32));
        held.table(t);
        held.table(t);
        doc::PageWriter streamed(doc::PageFormat::a4(32));
        const StreamedTable table(t, feed, streamed.contentWidth(), nullptr);
        table.lay(streamed);
        table.lay(streamed);
        QCOMPARE(readings, 1);
        QCOMPARE(table.count(), 300);
        const QString want = PdfReadBack::save(held.finish(), QStringLiteral("held.pdf"));
        const QString got = PdfReadBack::save(streamed.finish(), QStringLiteral("streamed.pdf"));
        QCOMPARE(PdfReadBack::pageSizes(got), PdfReadBack::pageSizes(want));
        QCOMPARE(PdfReadBack::text(got), PdfReadBack::text(want));
        QCOMPARE(PdfReadBack::text(got).count(QStringLiteral("Row 300 of")), 2);
    }

    // Cancel stops the work mid-way and the partial file goes.
    void cancelLeavesNoFile()
    {
        QWidget parent;
        std::atomic_bool pageWritten{false};
        startJob(&parent, [&pageWritten](const ReportRun& run) {
            doc::PageWriter w(doc::PageFormat::a4(32), QStringLiteral("Job"));
            run.attach(w);
            w.text(QStringLiteral("first"));
            w.newPage(); // the first page is written
            pageWritten = true;
            for (int i = 0; i < 6000; ++i) { // until cancelled (a minute at most)
                run.rows(i, 10);
                QThread::msleep(10);
            }
            w.finish();
        });
        auto* progress = parent.findChild<ReportProgress*>();
        QVERIFY(progress);
        QTRY_VERIFY(pageWritten);
        progress->cancelButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(m_outcome.has_value(), 30000);
        QCOMPARE(int(m_outcome->kind), int(Printing::Outcome::Kind::Cancelled));
        QCOMPARE(filesLeft(), QStringList());
        QTRY_VERIFY(!parent.findChild<ReportProgress*>());
    }

    // The print dialog's "Print to File" names a file: the report is written
    // there whole and said saved there, by the page or, once the page is gone,
    // by the panel; stopped half way (Cancel, an import, an emptying) it leaves
    // no file under that name, not even its first pages.
    void printedToAFile_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("finished") << "finished";
        QTest::newRow("finished, its page left") << "page left";
        QTest::newRow("cancelled") << "cancel";
        QTest::newRow("stopped by an import") << "import";
        QTest::newRow("stopped by an emptying") << "emptying";
    }
    void printedToAFile()
    {
        QFETCH(QString, ending);
        const QString chosen = TestEnv::dir() + "/printed.pdf";
        Printing::setTestHooks([] { return QStringList{QStringLiteral("Office")}; }, [chosen](QPrinter& printer, QWidget*) {
            printer.setOutputFileName(chosen);
            return true;
        });
        QWidget window;
        auto* page = new QWidget(&window);
        showWindow(window);
        std::atomic_bool pageWritten{false};
        startJob(page, [this, &pageWritten](const ReportRun& run) {
            doc::PageWriter w(doc::PageFormat::a4(32), QStringLiteral("Job"));
            run.attach(w);
            w.text(QStringLiteral("first"));
            w.newPage(); // the first page is written
            pageWritten = true;
            for (int i = 0; i < 6000 && !m_release; ++i) { // until released or stopped (a minute at most)
                run.rows(i, 10);
                QThread::msleep(10);
            }
            w.text(QStringLiteral("last"));
            w.finish();
        });
        auto* panel = window.findChild<ReportProgress*>();
        QVERIFY(panel);
        QTRY_VERIFY(pageWritten);
        if (ending == "cancel")
            panel->cancelButton()->click();
        else if (ending == "import")
            WorkerDb::stopAll(WorkerDb::StopReason::FileReplaced);
        else if (ending == "emptying")
            WorkerDb::stopAll(WorkerDb::StopReason::FileEmptied);
        else if (ending == "page left")
            delete page;
        if (ending == "finished" || ending == "page left")
            m_release = true;
        if (ending == "page left") {
            QTRY_COMPARE_WITH_TIMEOUT(shown(panel, "reportStatus"),
                                      QStringLiteral("Saved to ") + isolatedPath(QDir::toNativeSeparators(chosen)),
                                      30000);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(m_outcome.has_value(), 30000);
        }
        if (ending == "finished") {
            QCOMPARE(int(m_outcome->kind), int(Printing::Outcome::Kind::Saved));
            QCOMPARE(m_outcome->path, chosen);
        }
        if (ending == "finished" || ending == "page left") {
            QCOMPARE(PdfReadBack::pageSizes(chosen).size(), 2);
            QVERIFY(PdfReadBack::text(chosen, 2).contains(QStringLiteral("last")));
        } else {
            QCOMPARE(int(m_outcome->kind),
                     int(ending == "cancel" ? Printing::Outcome::Kind::Cancelled : Printing::Outcome::Kind::Failed));
            QCOMPARE(filesLeft(), QStringList());
        }
    }

    // A failing report says why and leaves no file.
    void failureIsSaid()
    {
        QWidget parent;
        startJob(&parent, [](const ReportRun& run) {
            doc::PageWriter w(doc::PageFormat::a4(32), QStringLiteral("Job"));
            run.attach(w);
            w.text(QStringLiteral("first"));
            w.newPage();
            throw std::runtime_error("no such table: cash_flow");
        });
        QTRY_VERIFY_WITH_TIMEOUT(m_outcome.has_value(), 30000);
        QCOMPARE(int(m_outcome->kind), int(Printing::Outcome::Kind::Failed));
        QCOMPARE(m_outcome->error, QStringLiteral("no such table: cash_flow"));
        QCOMPARE(filesLeft(), QStringList());
    }

    // The work and the callback, and every copy of what they hold, are let
    // go of on the window's thread, never on the worker.
    void theCallbackIsLetGoOnTheWindowThread()
    {
        struct Seen {
            QMutex lock;
            int live = 0;
            QList<QThread*> goneOn;
        };
        // Each copy says on which thread it goes.
        struct Witness {
            std::shared_ptr<Seen> seen;
            explicit Witness(std::shared_ptr<Seen> s)
                : seen(std::move(s))
            {
                count(1);
            }
            Witness(const Witness& o)
                : seen(o.seen)
            {
                count(1);
            }
            ~Witness() { count(-1); }
            void count(int by) const
            {
                QMutexLocker locked(&seen->lock);
                seen->live += by;
                if (by < 0)
                    seen->goneOn << QThread::currentThread();
            }
        };
        auto seen = std::make_shared<Seen>();
        const auto live = [seen] {
            QMutexLocker locked(&seen->lock);
            return seen->live;
        };
        QWidget parent;
        bool done = false;
        {
            const Witness witness(seen);
            ReportJob::start(&parent, QStringLiteral("job"), {}, [witness](const ReportRun& run) { lay(&run, 3); },
                             [witness, &done](const Printing::Outcome&) { done = true; });
        }
        QTRY_VERIFY_WITH_TIMEOUT(done, 30000);
        QTRY_COMPARE(live(), 0);
        QMutexLocker locked(&seen->lock);
        for (QThread* thread : std::as_const(seen->goneOn))
            QCOMPARE(thread, QThread::currentThread());
    }

    // A cancelled save dialog starts nothing.
    void cancelledDialogStartsNothing()
    {
        Printing::setSaveAsker([](QWidget*, const QString&, const QString&) { return QString(); });
        QWidget parent;
        bool ran = false;
        startJob(&parent, [&ran](const ReportRun&) { ran = true; });
        QVERIFY(m_outcome.has_value());
        QCOMPARE(int(m_outcome->kind), int(Printing::Outcome::Kind::Cancelled));
        QVERIFY(!parent.findChild<ReportProgress*>());
        QVERIFY(!ran);
    }

    // While a report is written nothing is modal: the window takes clicks and
    // keys, and the report still ends whole.
    void theWindowStaysInUseWhileAReportIsWritten()
    {
        QWidget window;
        auto* field = new QLineEdit(&window);
        auto* button = new QPushButton(QStringLiteral("Save"), &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(button);
        showWindow(window);
        int clicks = 0;
        connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
        startJob(&window, held());
        QTRY_VERIFY(m_running);
        auto* panel = window.findChild<ReportProgress*>();
        QVERIFY(panel && panel->isVisible());
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(clicks, 1);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("12"));
        QCOMPARE(field->text(), QStringLiteral("12"));
        QVERIFY(!m_outcome.has_value());
        m_release = true;
        QTRY_VERIFY_WITH_TIMEOUT(m_outcome.has_value(), 30000);
        QCOMPARE(int(m_outcome->kind), int(Printing::Outcome::Kind::Saved));
    }

    // The panel sits in the middle of the window's bottom edge, inside the
    // window, whichever way it reads, and keeps there when the window grows.
    void thePanelSitsInTheMiddleOfTheBottomEdge_data()
    {
        QTest::addColumn<bool>("rightToLeft");
        QTest::newRow("left to right") << false;
        QTest::newRow("right to left") << true;
    }
    void thePanelSitsInTheMiddleOfTheBottomEdge()
    {
        QFETCH(bool, rightToLeft);
        QWidget window;
        showWindow(window, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        startJob(&window, held());
        QTRY_VERIFY(m_running);
        auto* panel = window.findChild<ReportProgress*>();
        QVERIFY(panel);
        const auto check = [&] {
            const QRect at(panel->mapTo(&window, QPoint()), panel->size());
            QVERIFY(window.rect().contains(at));
            QVERIFY(window.height() - at.bottom() < 40);
            QVERIFY(qAbs(at.left() - (window.width() - 1 - at.right())) <= 1);
        };
        check();
        if (QTest::currentTestFailed())
            return;
        window.resize(1300, 800);
        QTRY_COMPARE(window.size(), QSize(1300, 800));
        check();
    }

    // A report asked for while one is written starts nothing and asks
    // nothing; the one being written says so, its Cancel where it was. Once
    // it is done the next one is written.
    void aSecondReportWaitsForTheFirst()
    {
        QWidget window;
        showWindow(window);
        startJob(&window, held());
        QTRY_VERIFY(m_running);
        auto* panel = window.findChild<ReportProgress*>();
        QVERIFY(panel);
        const QPoint cancelAt = panel->cancelButton()->mapTo(&window, QPoint());
        bool asked = false;
        Printing::setSaveAsker([&asked](QWidget*, const QString&, const QString&) -> QString {
            asked = true;
            return TestEnv::dir() + "/second.pdf";
        });
        bool ran = false;
        std::optional<Printing::Outcome> second;
        ReportJob::start(&window, QStringLiteral("second"), {}, [&ran](const ReportRun&) { ran = true; },
                         [&second](const Printing::Outcome& o) { second = o; });
        QVERIFY(second.has_value());
        QCOMPARE(int(second->kind), int(Printing::Outcome::Kind::Cancelled));
        QVERIFY(!asked);
        QCOMPARE(window.findChildren<ReportProgress*>().size(), 1);
        QCOMPARE(shown(panel, "reportNote"),
                 QStringLiteral("A report is being written. Wait until it is done, or cancel it, before asking for another."));
        QCOMPARE(panel->cancelButton()->mapTo(&window, QPoint()), cancelAt);
        m_release = true;
        QTRY_VERIFY_WITH_TIMEOUT(m_outcome.has_value(), 30000);
        QCOMPARE(int(m_outcome->kind), int(Printing::Outcome::Kind::Saved));
        QVERIFY(!ran);

        second.reset();
        ReportJob::start(&window, QStringLiteral("second"), {}, [](const ReportRun& run) { lay(&run, 3); },
                         [&second](const Printing::Outcome& o) { second = o; });
        QTRY_VERIFY_WITH_TIMEOUT(second.has_value(), 30000);
        QCOMPARE(int(second->kind), int(Printing::Outcome::Kind::Saved));
        QCOMPARE(second->path, TestEnv::dir() + "/second.pdf");
    }

    // The page that asked may go (the menu opens the till) while the report
    // is written: the report goes on and its panel says where it was saved
    // until it is closed.
    void aReportGoesOnWhenItsPageGoes()
    {
        QWidget window;
        auto* page = new QWidget(&window);
        showWindow(window);
        startJob(page, held());
        QTRY_VERIFY(m_running);
        delete page;
        m_release = true;
        auto* panel = window.findChild<ReportProgress*>();
        QVERIFY(panel);
        const QString path = QDir::toNativeSeparators(TestEnv::dir() + "/job.pdf");
        QTRY_VERIFY_WITH_TIMEOUT(shown(panel, "reportStatus").startsWith(QStringLiteral("Saved to ")), 30000);
        QVERIFY(shown(panel, "reportStatus").contains(isolatedPath(path)));
        QVERIFY(QFile::exists(TestEnv::dir() + "/job.pdf"));
        QVERIFY(!m_outcome.has_value());
        QCOMPARE(panel->cancelButton()->text(), QStringLiteral("Close"));
        panel->cancelButton()->click();
        QTRY_VERIFY(!window.findChild<ReportProgress*>());
    }
};

DIRU_TEST_MAIN(TestReportJob)
#include "tst_reportjob.moc"
