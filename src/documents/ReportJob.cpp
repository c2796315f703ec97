#include "documents/ReportJob.h"

#include "core/HandBack.h"
#include "core/Log.h"
#include "core/Sql.h"
#include "core/WorkerDb.h"
#include "documents/PageOutput.h"
#include "documents/PageWriter.h"
#include "documents/PdfFontHelper.h"
#include "documents/ReportProgress.h"

#include <QDataStream>
#include <QPdfWriter>
#include <QPointer>
#include <QPrinter>
#include <QSaveFile>
#include <QTemporaryFile>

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

// Lays the report out onto the target, page by page. A PDF is written beside
// its name and put in place only when complete.
Printing::Outcome write(const Printing::Target& target, const Work& work, ReportCounters& counters,
                        const std::atomic_bool& stop)
{
    Printing::Outcome out;
    std::unique_ptr<QSaveFile> file;
    std::unique_ptr<QPdfWriter> pdf;
    QPagedPaintDevice* device = target.printer.get();
    if (!target.printer) {
        file = std::make_unique<QSaveFile>(target.path);
        if (!file->open(QIODevice::WriteOnly))
            throw Failed(file->errorString());
        pdf = std::make_unique<QPdfWriter>(file.get());
        pdf->setCreator(QStringLiteral("DirudirEVU"));
        pdf->setResolution(72);
        device = pdf.get();
    } else {
        target.printer->setFullPage(true);
        target.printer->setResolution(72);
    }
    {
        PageOutput output(*device);
        const ReportRun run(
            [&](const QString& title, const Document::Page& page) {
                if (output.pages() == 0 && pdf)
                    pdf->setTitle(title);
                if (output.pages() == 0 && target.printer && target.printer->docName().isEmpty())
                    target.printer->setDocName(title);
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
            if (target.printer)
                target.printer->abort();
            throw;
        }
        check(output.finish());
    }
    pdf.reset();
    if (file && !file->commit())
        throw Failed(file->errorString());
    out.kind = target.printer ? Printing::Outcome::Kind::Printed : Printing::Outcome::Kind::Saved;
    out.path = target.path;
    return out;
}

} // namespace

void start(QWidget* parent, const QString& jobName, const Printing::SaveNames& save, Work work, Done done)
{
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
    QPointer<ReportProgress> window = new ReportProgress(counters, jobName, parent);
    // A page closed under its report stops the work.
    QObject::connect(window, &QObject::destroyed, [counters] { counters->cancelled = true; });
    window->show();
    // The worker fills in the outcome; done stays on the window's thread.
    auto out = std::make_shared<Printing::Outcome>();
    out->error = QStringLiteral("the report could not read the database");
    auto finish = [window, page = QPointer<QWidget>(parent), done, out] {
        if (window) {
            window->hide();
            window->deleteLater();
        }
        if (out->kind == Printing::Outcome::Kind::Failed)
            dlog(QStringLiteral("❌ Report failed: ") + out->error);
        if (page)
            done(*out);
    };
    const bool started = WorkerDb::start(
        [target, work, counters, out, fonts](const std::atomic_bool& stop) {
            const PdfFontHelper::UseOnThisThread use(fonts);
            try {
                *out = write(target, work, *counters, stop);
            } catch (const doc::Cancelled&) {
                *out = {Printing::Outcome::Kind::Cancelled, {}, {}};
            } catch (const std::exception& e) {
                *out = {Printing::Outcome::Kind::Failed, {}, sql::describe(e)};
            }
        },
        finish);
    if (!started) {
        out->error = QStringLiteral("no database is open");
        handBack(finish);
    }
}

} // namespace ReportJob
