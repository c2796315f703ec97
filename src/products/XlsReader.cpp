// The .xls half of SpreadsheetReader: the helper process diru-xls-reader does
// the reading with libfreexl; a crash, a hang or garbage there refuses the file.
#include "products/SheetReading.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>

#include <sys/resource.h>

namespace SpreadsheetReader::detail {
namespace {

// The helper writes a few bytes of framing per cell around at most this much text.
constexpr qint64 kMaxOutputBytes = 4 * kMaxTextChars + 64 * kMaxCells;

// Walks the helper's answer. In "c 3 0 n 4\n12.5\n" the head is c, 3, 0, n and the body is the 4
// bytes "12.5". The byte count ends a body, not the newline, so a text may hold line breaks.
class Records {
public:
    explicit Records(const QByteArray& data)
        : m_data(data)
    {
    }
    // Exactly the end mark must be left, so output cut off after a whole record is not taken for a
    // complete sheet.
    bool atEnd() const { return m_data.size() - m_pos == 4 && m_data.sliced(m_pos) == "end\n"; }
    // One "<head> <bytes>\n<body>\n" record; false when the output stops short or is garbage.
    bool next(QList<QByteArray>& head, QByteArray& body)
    {
        const qsizetype eol = m_data.indexOf('\n', m_pos);
        if (eol < 0 || eol - m_pos > 96)
            return false;
        head = m_data.mid(m_pos, eol - m_pos).split(' ');
        bool ok = false;
        const qint64 size = head.isEmpty() ? -1 : head.takeLast().toLongLong(&ok);
        // The size is held against the bytes left, less the closing newline, before at() indexes
        // with it. In the example eol is 9, the closing newline is at 14 and the next record
        // starts at 15.
        if (!ok || size < 0 || size > m_data.size() - eol - 2 || m_data.at(eol + 1 + size) != '\n')
            return false;
        body = m_data.mid(eol + 1, size);
        m_pos = eol + 2 + size;
        return true;
    }

private:
    // A reference: the bytes must outlive this object, as out does in readXls.
    const QByteArray& m_data;
    qsizetype m_pos = 0;
};

// Runs the helper to its end and returns all it wrote, looking at the deadline, the output size
// and a cancel between short waits. An answer that stops early is not noticed here but in readXls,
// by the absent end mark.
QByteArray runHelper(const QString& path, const Options& options)
{
    const QString helper = xlsHelperPath();
    if (!QFileInfo(helper).isExecutable())
        throw Failure{QStringLiteral("the .xls reader is missing (") + helper + QLatin1Char(')')};
    QProcess process;
    process.setProgram(helper);
    process.setArguments({path, QString::number(options.columns)});
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardInputFile(QProcess::nullDevice());
    const rlim_t memory = rlim_t(options.xlsMemoryBytes);
    // The CPU limit counts whole seconds: 2500 ms gives 2, and a timeout below 1000 ms would give
    // 0 without the lower bound.
    const rlim_t cpuSeconds = rlim_t(qMax(1, options.xlsTimeoutMs / 1000));
    // Runs in the child between fork and exec: only plain system calls.
    process.setChildProcessModifier([memory, cpuSeconds] {
        const rlimit as{memory, memory};
        const rlimit cpu{cpuSeconds, cpuSeconds};
        const rlimit core{0, 0};
#ifndef __SANITIZE_ADDRESS__
        // An address-sanitized reader reserves terabytes of shadow address space
        // at start, so it gets no address-space limit; time still bounds it.
        setrlimit(RLIMIT_AS, &as);
#else
        (void)as;
#endif
        setrlimit(RLIMIT_CPU, &cpu);
        setrlimit(RLIMIT_CORE, &core);
    });
    process.start();
    if (!process.waitForStarted(10000))
        throw Failure{QStringLiteral("the .xls reader could not be started (") + process.errorString()
                      + QLatin1Char(')')};
    QByteArray out;
    const QDeadlineTimer deadline(options.xlsTimeoutMs);
    while (process.state() != QProcess::NotRunning) {
        // Waits no longer than the time left: with 50 ms to go, at most 50. The bound of 0 matters
        // because QProcess takes -1 as no timeout.
        const int wait = int(qMin<qint64>(200, qMax<qint64>(0, deadline.remainingTime())));
        process.waitForReadyRead(wait);
        out += process.readAllStandardOutput();
        const bool tooLong = deadline.hasExpired();
        const bool tooMuch = out.size() > kMaxOutputBytes;
        const bool cancelled = options.progress && !options.progress(0);
        if (tooLong || tooMuch || cancelled) {
            process.kill();
            process.waitForFinished(5000);
            // A cancel wins over the other two reasons when several hold in the same round.
            if (cancelled)
                throw Failure{cancelledMessage()};
            throw Failure{tooLong ? QStringLiteral("the workbook took too long to read; it may be damaged")
                                  : QStringLiteral("the workbook is too large for an import")};
        }
    }
    // The helper may write its last bytes and exit after the read in the loop; they are still in
    // the buffer.
    out += process.readAllStandardOutput();
    // A child ended by a signal counts as a crash, which includes one stopped by its CPU limit.
    if (process.exitStatus() == QProcess::CrashExit)
        throw Failure{QStringLiteral("the workbook is damaged (the .xls reader stopped on it)")};
    return out;
}

} // namespace

SheetData readXls(const QString& path, const Options& options)
{
    SheetBuilder sheet(options);
    const QByteArray out = runHelper(path, options);
    Records records(out);
    QList<QByteArray> head;
    QByteArray body;
    while (!records.atEnd()) {
        if (!records.next(head, body))
            damaged(QStringLiteral("the .xls reader gave no readable answer"));
        // An "e" record carries the helper's own message, which becomes the reason of the failure.
        if (head == QList<QByteArray>{"e"})
            throw Failure{QString::fromUtf8(body)};
        bool rowOk = false;
        bool columnOk = false;
        // A cell's head holds "c", the row, the column and a one-letter type; next() has already
        // taken the byte count off.
        if (head.size() != 4 || head.at(0) != "c" || head.at(3).size() != 1)
            damaged(QStringLiteral("the .xls reader gave no readable answer"));
        const int row = head.at(1).toInt(&rowOk);
        const int column = head.at(2).toInt(&columnOk);
        if (!rowOk || !columnOk)
            damaged(QStringLiteral("the .xls reader gave no readable answer"));
        QString value = QString::fromUtf8(body);
        // Numbers are written by numberText, as in the .xlsx reader, so both formats give the same
        // text. A body that is no number stays as it came.
        if (head.at(3) == "n") {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (ok)
                value = numberText(d);
        }
        sheet.put(row, column, value);
    }
    return sheet.take();
}

} // namespace SpreadsheetReader::detail
