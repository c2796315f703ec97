/*
 * Runs one import as a chain: start() launches the reading thread, its end calls checked(), and
 * writeNext() reschedules itself until the rows are through. Errors and cancellation leave the
 * chain early but still go through finish(). While the thread runs, the two sides meet in the
 * atomics of Shared; its plain results may be read here only after the thread has ended. Counters
 * and results are not reset, so one object serves one start().
 */
#include "products/ProductImportJob.h"

#include "products/ProductsController.h"

#include <QThread>
#include <QTimer>

#include <atomic>

// What the reading thread and this object share; the thread writes the results
// before it finishes and never touches them after.
struct ProductImportJob::Shared {
    QString path;
    qint64 branchId = 0;
    std::atomic_bool cancel{false};
    std::atomic_int stage{int(Stage::Reading)};
    std::atomic_int percent{0};
    QString why; // set when the file could not be read
    QList<CheckedRow> rows;
    QList<ImportFailure> failed;

    // Gives false once cancelled, so one callback carries progress out and the stop request back
    // to the reading or checking step.
    bool report(Stage s, int p)
    {
        stage = int(s);
        percent = p;
        return !cancel;
    }
};

ProductImportJob::ProductImportJob(const QString& path, ProductsController& controller, QObject* parent)
    : QObject(parent)
    , m_shared(std::make_shared<Shared>())
    , m_controller(&controller)
{
    m_shared->path = path;
}

ProductImportJob::~ProductImportJob()
{
    // The flag goes up before the wait so that the thread can end early. The QPointer is null once
    // the finished thread object has been deleted.
    m_shared->cancel = true;
    if (m_thread)
        m_thread->wait();
}

void ProductImportJob::cancel()
{
    m_shared->cancel = true;
}

bool ProductImportJob::isCancelled() const
{
    return m_shared->cancel;
}

void ProductImportJob::start()
{
    const Result<qint64> branch = ImportExportService::_userBranch();
    if (!branch) {
        m_result.failed.append(ImportExportService::_fileFailure(branch.error()));
        // Deferred to the event loop, so that finished() is not emitted from inside start().
        QTimer::singleShot(0, this, &ProductImportJob::finish);
        return;
    }
    m_shared->branchId = *branch;
    m_poll = new QTimer(this);
    m_poll->setInterval(100);
    connect(m_poll, &QTimer::timeout, this, &ProductImportJob::poll);
    m_poll->start();
    // The thread holds its own reference to the shared data and does not capture this.
    std::shared_ptr<Shared> shared = m_shared;
    m_thread = QThread::create([shared] {
        const Result<SheetData> sheet = ImportExportService::_readSheet(
            shared->path, [&shared](int p) { return shared->report(Stage::Reading, p); });
        if (!sheet)
            shared->why = sheet.error();
        if (!sheet || shared->cancel)
            return;
        shared->report(Stage::Checking, 0);
        shared->rows = ImportExportService::_checkRows(*sheet, shared->branchId, shared->failed,
                                                       [&shared](int p) { return shared->report(Stage::Checking, p); });
    });
    // This object lives on another thread than the one that ends, so the call is queued and
    // checked() runs in this object's event loop.
    connect(m_thread, &QThread::finished, this, &ProductImportJob::checked);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
    m_thread->start();
}

void ProductImportJob::poll()
{
    const int stage = m_shared->stage;
    const int percent = m_shared->percent;
    // Both remembered values start at -1, so the first tick reports even Reading at 0.
    if (stage == m_reportedStage && percent == m_reportedPercent)
        return;
    m_reportedStage = stage;
    m_reportedPercent = percent;
    emit progress(Stage(stage), percent);
}

void ProductImportJob::checked()
{
    if (m_shared->cancel)
        return finish();
    if (!m_shared->why.isEmpty()) {
        m_result.failed.append(ImportExportService::_fileFailure(m_shared->why));
        return finish();
    }
    m_result.failed = m_shared->failed;
    // Leaving here on an empty list also keeps writeNext() from dividing by zero in its
    // percentage.
    if (m_shared->rows.isEmpty())
        return finish();
    m_result.successful.reserve(m_shared->rows.size());
    m_shared->report(Stage::Writing, 0);
    writeNext();
}

void ProductImportJob::writeNext()
{
    const QList<CheckedRow>& rows = m_shared->rows;
    if (m_shared->cancel || !m_controller) {
        const qsizetype left = rows.size() - m_next;
        m_result.failed.append({QStringLiteral("All"), QStringLiteral("Cancelled"),
                                QStringLiteral("Import cancelled: ") + QString::number(left)
                                    + QStringLiteral(" rows were not imported")});
        return finish();
    }
    const qsizetype to = qMin(rows.size(), m_next + m_rowsPerBooking);
    ImportExportService::_writeRows(rows, m_next, to, *m_controller, m_result);
    m_next = to;
    // With 12000 rows in bookings of 5000 this reports 41, 83 and 100.
    m_shared->report(Stage::Writing, int(m_next * 100 / rows.size()));
    poll(); // told after every booking, so Cancel can follow one
    if (m_next < rows.size())
        QTimer::singleShot(0, this, &ProductImportJob::writeNext);
    else
        finish();
}

void ProductImportJob::finish()
{
    if (m_poll)
        m_poll->stop();
    ImportExportService::_sortFailures(m_result);
    m_shared->rows.clear();
    // Set before the signal, so a slot already finds isFinished() true and the result complete.
    m_finished = true;
    ImportExportService::_logResult(m_result);
    emit finished();
}
