#pragma once
#include "ToolRun.h"

#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// A CUPS scheduler of the test's own, so that a test prints for real without
// touching the machine's print server: its configuration, queues, spool,
// cache, logs and socket all sit in one folder, and CUPS_SERVER points this
// process (Qt's printing included) and the tools it starts at that socket.
// Its queues write each job, as the driver's filters made it, into a file.
//
//     PrivateCups cups(TestEnv::dir() + "/cups"); // before anything prints
//     QVERIFY2(cups.start(), qPrintable(cups.errorString()));
//
// stop() (or the destructor) removes the queues and ends cupsd; cupsd also
// ends when the test process dies.
class PrivateCups {
public:
    // Sets CUPS_SERVER: libcups reads it at its first call and keeps it, so
    // make this before anything in the process asks for printers.
    explicit PrivateCups(const QString& dir);
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Writes the configuration and starts cupsd; true once it answers.
    bool start();
    // A queue with the driver's PPD whose jobs go to `file`, each job
    // replacing the one before.
    bool addQueue(const QString& name, const QString& ppd, const QString& file);
    // Waits until no job of the queue is waiting or printing; false when the
    // time ran out, or when a job stopped with errors (the queue's jobs are
    // then cancelled).
    bool waitForJobs(const QString& queue, int ms = 60000);
    // The queues and jobs as the scheduler sees them and its last log lines:
    // why a job did not come out.
    QString report() const;
    // Removes the queues added and ends cupsd (killed when it lingers); true
    // when it no longer runs.
    bool stop();

    QString socket() const;
    QString errorString() const { return m_error; }

private:
    // A CUPS tool, sent to this scheduler.
    ToolRun tool(const QString& program, QStringList args) const;
    bool running() const;
    QString path(const QString& name) const;
    QString logTail() const;

    QString m_dir;
    QStringList m_queues;
    std::unique_ptr<QProcess> m_cupsd;
    QString m_error;
};
