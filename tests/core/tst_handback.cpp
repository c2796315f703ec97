#include "TestEnv.h"

#include "core/HandBack.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <atomic>

namespace {

// Counts the answers let go of off the window's thread.
struct Tally {
    QThread* window = nullptr;
    std::atomic_int ran{0};
    std::atomic_int ranElsewhere{0};
    std::atomic_int gone{0};
    std::atomic_int goneElsewhere{0};
};

// What an answer captures (shared, as a reply's data is): says on which
// thread it goes.
class Witness {
public:
    explicit Witness(Tally* tally)
        : m_tally(tally)
    {
    }
    Witness(const Witness&) = delete;
    ~Witness()
    {
        ++m_tally->gone;
        if (QThread::currentThread() != m_tally->window)
            ++m_tally->goneElsewhere;
    }

private:
    Tally* m_tally;
};

} // namespace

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
        Tally tally;
        tally.window = QThread::currentThread();
        std::unique_ptr<QThread> worker(QThread::create([&tally] {
            for (int i = 0; i < kAnswers; ++i) {
                auto witness = std::make_shared<Witness>(&tally);
                handBack([witness = std::move(witness), &tally] {
                    ++tally.ran;
                    if (QThread::currentThread() != tally.window)
                        ++tally.ranElsewhere;
                });
            }
        }));
        worker->start();
        const QDeadlineTimer bound(120000); // fails rather than hangs
        while (tally.ran < kAnswers && !bound.hasExpired())
            QCoreApplication::processEvents();
        QVERIFY(worker->wait(60000));
        QCoreApplication::processEvents();
        QCOMPARE(tally.ran.load(), kAnswers);
        QCOMPARE(tally.ranElsewhere.load(), 0);
        QCOMPARE(tally.gone.load(), kAnswers);
        QCOMPARE(tally.goneElsewhere.load(), 0);
    }
};

DIRU_TEST_MAIN(TestHandBack)
#include "tst_handback.moc"
