#pragma once
#include <QString>
#include <QStringList>

// A command-line tool run to its end: whether it exited with 0, and what it
// wrote (standard output and error together).
struct ToolRun {
    bool ok = false;
    QString out;

    // Killed, and not ok, when it runs longer than `ms`.
    static ToolRun of(const QString& program, const QStringList& args, int ms = 30000);
};
