#include "documents/ReportJob.h"

#include "core/HandBack.h"
#include "core/Log.h"
#include "core/Sql.h"
#include "core/TextRuns.h"
#include "core/database/WorkerDb.h"
#include "documents/PageOutput.h"
#include "documents/PageWriter.h"
#include "documents/PdfFontHelper.h"
#include "documents/ReportProgress.h"
#include "i18n/I18n.h"

#include <QDataStream>
#include <QDir>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

#include <optional>
#include <stdexcept>

ReportRun::ReportRun(PageOut out, Progress progress)
    : m_out(std::move(out))
    , m_progress(std::move(progress))
{
}

void ReportRun::attach(doc::PageWriter& writer) const
{
    writer.setPageOutput(m_out);
}

void ReportRun::rows(int done, int total) const
{
    if (!m_progress(done, total))
        throw doc::Cancelled();
}

std::function<bool(int)> ReportRun::tableProgress(int total) const
{
    return [progress = m_progress, total](int done) { return progress(done, total); };
}

// The rows as given: their cells, and each cell's style as an index into the
// few distinct styles met.
struct StreamedTable::Kept {
    QTemporaryFile file;
    QList<doc::TextStyle> styles;

    quint16 indexOf(const doc::TextStyle& style)
    {
        if (const qsizetype i = styles.indexOf(style); i >= 0)
            return quint16(i);
        styles << style;
        return quint16(styles.size() - 1);
    }
};

StreamedTable::StreamedTable(doc::Table& table, const doc::RowFeed& rows, qreal width, const ReportRun* run)
    : m_table(table)
    , m_kept(std::make_unique<Kept>())
{
    if (!m_kept->file.open())
        throw std::runtime_error(m_kept->file.errorString().toStdString());
    QDataStream out(&m_kept->file);
    doc::TableMeasure measure(table);
    rows([&](const QStringList& cells, const QList<doc::TextStyle>& styles) {
        if (run && m_count % 256 == 0)
            run->rows(m_count, 0);
        measure.take(cells, styles);
        QList<quint16> kinds;
        kinds.reserve(styles.size());
        for (const doc::TextStyle& style : styles)
            kinds << m_kept->indexOf(style);
        out << cells << kinds;
        ++m_count;
    });
    if (out.status() != QDataStream::Ok || !m_kept->file.flush())
        throw std::runtime_error(m_kept->file.errorString().toStdString());
    m_fit = measure.fit(width);
    if (run)
        m_table.progress = run->tableProgress(m_count);
}

StreamedTable::~StreamedTable() = default;

void StreamedTable::lay(doc::PageWriter& writer) const
{
    writer.table(m_table, m_fit, [this](const doc::RowSink& sink) {
        QFile& file = m_kept->file;
        if (!file.seek(0))
            throw std::runtime_error(file.errorString().toStdString());
        QDataStream in(&file);
        QStringList cells;
        QList<quint16> kinds;
        QList<doc::TextStyle> styles;
        for (int r = 0; r < m_count; ++r) {
            in >> cells >> kinds;
            if (in.status() != QDataStream::Ok)
                throw std::runtime_error("the report's rows could not be read back");
            styles.resize(kinds.size());
            for (int c = 0; c < kinds.size(); ++c)
                styles[c] = m_kept->styles.at(kinds.at(c));
            sink(cells, styles);
        }
    });
}

namespace ReportJob {
namespace {

struct Failed : std::runtime_error {
    explicit Failed(const QString& why)
        : std::runtime_error(why.toStdString())
    {
    }
};

void check(const Outcome& ok)
{
    if (!ok)
        throw Failed(ok.error());
}

// The file a target writes: the path saved to, or the one the print dialog's
// "Print to File" named; empty for a printer.
QString fileOf(const Printing::Target& target)
{
    return target.printer ? target.printer->outputFileName() : target.path;
}

// Lays the report out onto the target, page by page. A file, whether saved or
// printed to through the print dialog, is a PDF written beside its name and put
// in place only when complete: a report stopped half way leaves none.
Printing::Outcome write(const Printing::Target& target, const Work& work, ReportCounters& counters,
                        const std::atomic_bool& stop)
{
    Printing::Outcome out;
    const QString path = fileOf(target);
    const std::shared_ptr<QPrinter> printer = path.isEmpty() ? target.printer : nullptr;
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QPdfWriter> pdf;
    QPagedPaintDevice* device = printer.get();
    if (!printer) {
        file = std::make_unique<QSaveFile>(path);
        if (!file->open(QIODevice::WriteOnly))
            throw Failed(file->errorString());
        pdf = std::make_unique<QPdfWriter>(file.get());
        pdf->setCreator(QStringLiteral("DirudirEVU"));
        pdf->setResolution(72);
        device = pdf.get();
    } else {
        printer->setFullPage(true);
        printer->setResolution(72);
    }
    {
        PageOutput output(*device);
        const ReportRun run(
            [&](const QString& title, const Document::Page& page) {
                if (output.pages() == 0 && pdf)
                    pdf->setTitle(title);
                if (output.pages() == 0 && printer && printer->docName().isEmpty())
                    printer->setDocName(title);
                check(output.add(page));
                ++counters.pages;
            },
            [&](int rows, int total) {
                counters.rows = rows;
                counters.total = total;
                return !counters.cancelled && !stop;
            });
        try {
            work(run);
        } catch (const doc::Cancelled&) {
            if (printer)
                printer->abort();
            throw;
        }
        check(output.finish());
    }
    pdf.reset();
    if (file && !file->commit())
        throw Failed(file->errorString());
    out.kind = printer ? Printing::Outcome::Kind::Printed : Printing::Outcome::Kind::Saved;
    out.path = path;
    return out;
}

// How a job ended: its outcome, and why the file stopped it if it did.
struct Ending {
    Printing::Outcome out;
    std::optional<WorkerDb::StopReason> stoppedBy;
    QString logged; // the failure with SQLite's codes, for the log
};

// Reports being written (on the window's thread), and the panel of the last.
int g_writing = 0;
QPointer<ReportProgress> g_panel;

QString stopText(WorkerDb::StopReason why)
{
    switch (why) {
    case WorkerDb::StopReason::FileReplaced:
        return tk("report_stopped_import");
    case WorkerDb::StopReason::FileEmptied:
        return tk("report_stopped_flush");
    case WorkerDb::StopReason::FileMoved:
        return tk("report_stopped_moved");
    case WorkerDb::StopReason::NewLog:
        return tk("report_stopped_new_log");
    case WorkerDb::StopReason::Closing:
        break;
    }
    return tk("report_stopped_closed");
}

QString endingText(const Printing::Outcome& out)
{
    switch (out.kind) {
    // A path or a reason in another script keeps its own direction inside
    // the sentence of a language read right to left.
    case Printing::Outcome::Kind::Saved:
        return tk("report_saved_to").arg(isolatedPath(QDir::toNativeSeparators(out.path)));
    case Printing::Outcome::Kind::Printed:
        return tk("report_sent_to_printer");
    case Printing::Outcome::Kind::Cancelled:
    case Printing::Outcome::Kind::Failed:
        break;
    }
    return tk("report_not_written").arg(QChar(0x2068) + out.error + QChar(0x2069));
}

} // namespace

void start(QWidget* parent, const QString& jobName, const Printing::SaveNames& save, Work work, Done done)
{
    // One report at a time: the one being written says so, and nothing is asked.
    if (g_writing > 0) {
        if (g_panel)
            g_panel->sayBusy();
        done({Printing::Outcome::Kind::Cancelled, {}, {}});
        return;
    }
    const Printing::Target target = Printing::chooseTarget(jobName, parent, save);
    if (!target.chosen()) {
        done({Printing::Outcome::Kind::Cancelled, {}, {}});
        return;
    }
    // Fonts are registered here, on the window's thread; the worker lays out
    // with the ones taken now.
    PdfFontHelper::init();
    const PdfFontHelper::Fonts fonts = PdfFontHelper::taken();
    auto counters = std::make_shared<ReportCounters>();
    // The panel sits on the whole window, not on the page that asked: the
    // report goes on while other pages are opened.
    if (g_panel)
        g_panel->deleteLater(); // how the last report ended, still shown
    QPointer<ReportProgress> panel = new ReportProgress(counters, jobName, parent ? parent->window() : nullptr);
    g_panel = panel;
    ++g_writing;
    // A window closed under its report stops the work.
    QObject::connect(panel, &QObject::destroyed, [counters] { counters->cancelled = true; });
    panel->show();
    // The worker fills in the ending; done stays on the window's thread.
    auto end = std::make_shared<Ending>();
    end->out.error = QStringLiteral("the report could not read the database");
    auto finish = [panel, page = QPointer<QWidget>(parent), done, end] {
        --g_writing;
        if (end->stoppedBy)
            end->out.error = stopText(*end->stoppedBy);
        if (end->out.kind == Printing::Outcome::Kind::Failed)
            dlog(QStringLiteral("❌ Report failed: ") + (end->logged.isEmpty() ? end->out.error : end->logged));
        // The page that asked says how it ended; without it, the panel does.
        if (panel && (page || end->out.kind == Printing::Outcome::Kind::Cancelled)) {
            panel->hide();
            panel->deleteLater();
        } else if (panel) {
            panel->ended(endingText(end->out));
        }
        if (page)
            done(end->out);
    };
    const bool started = WorkerDb::start(
        [target, work, counters, end, fonts](const std::atomic_bool& stop) {
            const PdfFontHelper::UseOnThisThread use(fonts);
            // Stopped for the file (an import, an emptying) rather than by Cancel.
            const auto stoppedForTheFile = [&] {
                if (!stop || counters->cancelled)
                    return false;
                end->out = {Printing::Outcome::Kind::Failed, {}, {}};
                end->stoppedBy = WorkerDb::stopReason();
                return true;
            };
            try {
                end->out = write(target, work, *counters, stop);
            } catch (const doc::Cancelled&) {
                if (!stoppedForTheFile())
                    end->out = {Printing::Outcome::Kind::Cancelled, {}, {}};
            } catch (const std::exception& e) {
                if (!stoppedForTheFile()) {
                    end->out = {Printing::Outcome::Kind::Failed, {}, sql::reason(e)};
                    end->logged = sql::describe(e);
                }
            }
        },
        finish);
    if (!started) {
        end->out.error = QStringLiteral("no database is open");
        handBack(finish);
    }
}

} // namespace ReportJob
