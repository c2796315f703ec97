#include "GoneOn.h"
#include "TestEnv.h"

#include "core/HandBack.h"

#include <QApplication>
#include <QThread>

#include <atomic>

class TestHandBack : public QObject {
    Q_OBJECT

private slots:
    // Answers handed back from a worker run on the window's thread and go
    // there with what they hold, also when the window's thread runs one before
    // the worker has let go of its share of the queued call: with the window
    // turning its loop without pause, that happens now and then in so many.
    void theAnswerAndWhatItHoldsGoOnTheWindowThread()
    {
        constexpr int kAnswers = 20000;
        GoneOn goneOn;
        QThread* window = QThread::currentThread();
        std::atomic_int ran{0};
        std::atomic_int ranElsewhere{0};
        std::unique_ptr<QThread> worker(QThread::create([&] {
            for (int i = 0; i < kAnswers; ++i)
                handBack([witness = goneOn.witness(), &ran, &ranElsewhere, window] {
                    ++ran;
                    ranElsewhere += QThread::currentThread() != window;
                });
        }));
        worker->start();
        const bool allRan = GoneOn::turnUntil([&] { return ran == kAnswers; });
        QVERIFY(worker->wait(60000));
        QVERIFY(allRan);
        QCoreApplication::processEvents();
        QCOMPARE(ranElsewhere.load(), 0);
        QCOMPARE(goneOn.gone(), kAnswers);
        QCOMPARE(goneOn.elsewhere(), 0);
    }
};

DIRU_TEST_MAIN(TestHandBack)
#include "tst_handback.moc"
