#pragma once
#include "documents/Document.h"
#include "documents/PageWriter.h"
#include "documents/TableFit.h"
#include "documents/Printing.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;

// What a report's work sees while it runs: where its finished pages go and
// whether to go on. Without a job (a report built whole, as tests do) pages
// stay in the writer and nothing is ever cancelled.
class ReportRun {
public:
    using PageOut = std::function<void(const QString& title, const Document::Page& page)>;
    // Rows read or laid so far, of total; false once the report is to stop.
    using Progress = std::function<bool(int rows, int total)>;

    ReportRun(PageOut out, Progress progress);

    // The writer hands each finished page to the job's output and forgets it.
    void attach(doc::PageWriter& writer) const;
    // Says how far the rows are; throws doc::Cancelled once Cancel was pressed.
    void rows(int done, int total) const;
    // The same, as a table's progress callback.
    std::function<bool(int)> tableProgress(int total) const;

private:
    PageOut m_out;
    Progress m_progress;
};

// A report's table whose rows come from a query, read once: counted, fitted
// (the feed may add up its totals meanwhile) and kept in a temporary file as
// the cells and styles given, so that lay() puts the very rows counted on the
// pages, as often as it is called, without holding them or running the query
// again. `table` must outlive it.
class StreamedTable {
public:
    StreamedTable(doc::Table& table, const doc::RowFeed& rows, qreal width, const ReportRun* run);
    ~StreamedTable();
    int count() const { return m_count; }
    void lay(doc::PageWriter& writer) const;

private:
    struct Kept;
    doc::Table& m_table;
    std::unique_ptr<Kept> m_kept;
    int m_count = 0;
    doc::TableFit m_fit;
};

// Writes a report on a worker thread with a database connection of its own:
// the print or save dialog first, then a progress panel with Cancel at the
// bottom of the window while the pages are laid out and written one by one;
// the whole window stays in use meanwhile, a till's sale included. One report
// is written at a time: one asked for meanwhile is refused (its `done` sees
// Cancelled) and the running one's panel says why. A file, chosen in the save
// dialog or named by the print dialog's "Print to File", is written whole or
// not at all: Cancel stops the work and leaves no file under the name, and so
// do a failure (reported with its reason) and a stop for the file (an import
// replacing it, an emptying); a report written to a file is said saved there. `done` runs on the
// window's thread, and only while `parent` still exists; once it is gone the
// panel itself says how the report ended.
namespace ReportJob {

// Lays the report out; throws on failure (doc::Cancelled when stopped).
using Work = std::function<void(const ReportRun& run)>;
using Done = std::function<void(const Printing::Outcome& outcome)>;

void start(QWidget* parent, const QString& jobName, const Printing::SaveNames& save, Work work, Done done);

} // namespace ReportJob
