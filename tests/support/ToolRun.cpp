/*
 * Starts a program, collects its merged output, and turns a failed start or a timeout into a
 * not-ok result with a message.
 */
#include "ToolRun.h"

#include <QProcess>

ToolRun ToolRun::of(const QString& program, const QStringList& args, int ms)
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
    // A crash fails too, whatever the exit code.
    return {p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, QString::fromUtf8(p.readAll())};
}
