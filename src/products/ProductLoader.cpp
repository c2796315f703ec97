/*
 * Fills the product list from the table, either in one whole read or in slices run from timers,
 * and re-reads single rows after they were written. The watermark is the last rowid the slices
 * have reached; it goes to the maximum once the list is complete, and apply uses it to tell new
 * rows from rows a slice has yet to read. Changes to the list go out through m_announce, the
 * outcome of a read through m_keep. When a slice or a refresh fails, the whole table is read
 * instead.
 */
#include "products/ProductLoader.h"

#include "core/Log.h"
#include "core/Sql.h"

#include <QTimer>

#include <algorithm>
#include <limits>
#include <string>

namespace {

std::string utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

const QString& selectVisible()
{
    // The rowid comes first, so readers take it from column 0 and start the model at column 1.
    static const QString s = QStringLiteral("SELECT rowid, ") + ProductsModel::columnList()
        + QStringLiteral(" FROM products WHERE is_deleted = 0");
    return s;
}

} // namespace

ProductLoader::ProductLoader(ProductList& list, Announce announce, Keep keep, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_announce(std::move(announce))
    , m_keep(std::move(keep))
{
}

Outcome ProductLoader::readAll()
{
    const Outcome read = readTable();
    m_keep(read);
    return read;
}

// Rows are gathered aside and handed over after the last one, so a read that throws leaves the
// list, the flags and the watermark as they were. The outcome is returned, and callers pass it to
// m_keep.
Outcome ProductLoader::readTable()
{
    try {
        // The count just sizes the reservations; the rows themselves decide how many there are.
        const qsizetype count = sql::scalar(QStringLiteral("SELECT COUNT(*) FROM products WHERE is_deleted = 0")).toLongLong();
        QList<ProductsModel> rows;
        rows.reserve(count);
        std::vector<qint64> rowids;
        rowids.reserve(size_t(count));
        SQLite::Statement st(sql::db(), utf8(selectVisible() + QStringLiteral(" ORDER BY rowid")));
        TextPool pool;
        while (st.executeStep()) {
            rowids.push_back(st.getColumn(0).getInt64());
            rows.append(ProductsModel::fromStatement(st, 1, &pool));
        }
        m_list.replace(std::move(rows), std::move(rowids));
        m_loaded = true;
        m_complete = true;
        // With the maximum here, apply takes a new row whatever its rowid.
        m_watermark = std::numeric_limits<qint64>::max();
        m_announce({{}, {}, true});
        return {};
    } catch (const std::exception& e) {
        const QString why = QStringLiteral("Error fetching products: ") + sql::describe(e);
        dlog(QStringLiteral("❌ ") + why);
        return Failure{why};
    }
}

void ProductLoader::start()
{
    if (m_loaded)
        return;
    m_list.clear();
    // Set before a row is read, so that writes arriving meanwhile go through apply. The watermark
    // of 0 makes it leave new rows to the slices.
    m_loaded = true;
    m_complete = false;
    m_watermark = 0;
    // The first turn reads only what a screen shows at once, so that its
    // first frame is drawn with rows; the rest follows once it has been drawn.
    QTimer::singleShot(0, this, [this] {
        if (m_complete)
            return; // a whole read came first
        // Bounded by rows and not by time, so the first screen gets its rows however slow the read
        // is.
        if (!readSlice(QDeadlineTimer(QDeadlineTimer::Forever), kFirstRows))
            scheduleSlice(kFrameMs);
    });
}

// Completes the list before returning: a list not started gets a whole read, a partly read one the
// rest from the watermark on. A slice timer still pending then finds the list complete and does
// nothing.
void ProductLoader::finish()
{
    if (!m_loaded) {
        m_keep(readTable());
        return;
    }
    if (!m_complete)
        readSlice(QDeadlineTimer(QDeadlineTimer::Forever));
}

void ProductLoader::scheduleSlice(int delayMs)
{
    // With this as the context object, Qt drops the call if the loader is destroyed first.
    QTimer::singleShot(delayMs, this, [this] {
        if (m_complete)
            return; // a whole read came first
        // A slice leaves the window its turn: about half a frame of reading.
        if (!readSlice(QDeadlineTimer(8)))
            scheduleSlice();
    });
}

// Returns true when no further slice is to be scheduled: the table has ended, or a failure has led
// to a whole read.
bool ProductLoader::readSlice(const QDeadlineTimer& deadline, int maxRows)
{
    QList<int> appended;
    bool ended = false;
    try {
        // Each slice opens its own statement and resumes by rowid, so no read stays open between
        // turns.
        SQLite::Statement st(sql::db(), utf8(selectVisible() + QStringLiteral(" AND rowid > ? ORDER BY rowid")));
        st.bind(1, static_cast<int64_t>(m_watermark));
        TextPool pool;
        for (int read = 0;; ++read) {
            // The clock is first looked at after 63 rows and then every 64, so a slice moves
            // forward even if its deadline has already passed.
            if (read == maxRows || (read % 64 == 63 && deadline.hasExpired()))
                break;
            if (!st.executeStep()) {
                ended = true;
                break;
            }
            const qint64 rowid = st.getColumn(0).getInt64();
            // Moves on for skipped rows too, or the next slice would start with them again.
            m_watermark = rowid;
            // A write may already have put a row past the watermark in the list.
            if (m_list.size() > 0 && m_list.lastRowid() >= rowid)
                continue;
            m_list.append(rowid, ProductsModel::fromStatement(st, 1, &pool));
            appended.append(m_list.size() - 1);
        }
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error fetching products: ") + sql::describe(e));
        m_keep(readTable());
        return true;
    }
    if (ended) {
        // The state is settled before m_keep and m_announce run, so what they call finds the
        // loader complete.
        m_complete = true;
        m_watermark = std::numeric_limits<qint64>::max();
        m_keep({});
    }
    if (!appended.isEmpty())
        m_announce({{}, appended, false});
    return ended;
}

void ProductLoader::apply(QList<ProductRow> rows)
{
    if (!m_loaded) {
        m_announce({{}, {}, true}); // the first read takes the table as it is then
        return;
    }
    m_announce(m_list.apply(std::move(rows), m_watermark));
}

void ProductLoader::refreshIds(const QSet<qint64>& ids)
{
    if (!m_loaded)
        return;
    QList<qint64> rowids;
    try {
        for (qint64 id : ids) {
            // An id can stand in several rows, and each of them is refreshed.
            for (const sql::Row& r : sql::query(QStringLiteral("SELECT rowid FROM products WHERE id = ?"), {id}))
                rowids << r.value(QStringLiteral("rowid")).toLongLong();
            // A row inserted by a booking that then rolled back is gone.
            const int pos = m_list.positionOfId(id);
            // The list's own rowid is added when the table no longer gives it for this id;
            // refreshRowids then finds no such row and drops the entry.
            if (pos >= 0 && !rowids.contains(m_list.rowidAt(pos)))
                rowids << m_list.rowidAt(pos);
        }
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error refreshing products: ") + sql::describe(e));
        m_keep(readTable());
        return;
    }
    refreshRowids(rowids);
}

void ProductLoader::refreshRowids(const QList<qint64>& rowids)
{
    if (!m_loaded)
        return;
    try {
        // Rows written together are neighbours (an import appends thousands):
        // each run of consecutive rowids is read in one range scan.
        sql::Prepared prepared(QStringLiteral("SELECT rowid, ") + ProductsModel::columnList()
                               + QStringLiteral(" FROM products WHERE rowid BETWEEN ? AND ?"));
        // The query does not filter on is_deleted: a row marked deleted must come back, so that
        // apply sees the mark and removes it from the list.
        SQLite::Statement& read = prepared.statement();
        QList<qint64> ordered = rowids; // in table order, new rows append
        std::sort(ordered.begin(), ordered.end());
        // A repeated rowid would end a run early, since a run needs steps of exactly one, and its
        // row would be read twice.
        ordered.erase(std::unique(ordered.begin(), ordered.end()), ordered.end());
        QList<ProductRow> rows;
        rows.reserve(ordered.size());
        const auto gone = [&](qint64 rowid) { // removed: drop it from the list
            if (const int pos = m_list.positionOfRowid(rowid); pos >= 0) {
                // A copy marked deleted lets apply do the removal on the same path as for a row
                // deleted by its flag.
                ProductsModel model = m_list.rows().at(pos);
                model.is_deleted = 1;
                rows.append({rowid, model});
            }
        };
        for (qsizetype first = 0; first < ordered.size();) {
            qsizetype last = first;
            // Rowids 4, 5, 6, 9 make two runs, read as 4 to 6 and 9 to 9.
            while (last + 1 < ordered.size() && ordered.at(last + 1) == ordered.at(last) + 1)
                ++last;
            // SQLite refuses new bindings on a statement that was stepped and not reset.
            read.reset();
            read.bind(1, static_cast<int64_t>(ordered.at(first)));
            read.bind(2, static_cast<int64_t>(ordered.at(last)));
            // The lowest rowid of the run not yet accounted for, which relies on rows coming in
            // rowid order. If 4 to 6 holds just row 5, then 4 is dropped on reaching 5, next
            // becomes 6, and the loop after the read drops 6.
            qint64 next = ordered.at(first);
            while (read.executeStep()) {
                const qint64 rowid = read.getColumn(0).getInt64();
                for (; next < rowid; ++next)
                    gone(next);
                rows.append({rowid, ProductsModel::fromStatement(read, 1)});
                next = rowid + 1;
            }
            for (; next <= ordered.at(last); ++next)
                gone(next);
            first = last + 1;
        }
        // Ends the read before apply announces the change, so listeners do not run while it is
        // open.
        read.reset();
        apply(std::move(rows));
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error refreshing products: ") + sql::describe(e));
        m_keep(readTable());
    }
}

// The statement must select the rowid first and then the model's columns in columnList order. The
// list is not touched, and a failed read throws to the caller.
QList<ProductRow> ProductLoader::readRows(const QString& statement, const QVariantList& params)
{
    SQLite::Statement st(sql::db(), utf8(statement));
    sql::bind(st, params);
    QList<ProductRow> rows;
    while (st.executeStep())
        rows.append({st.getColumn(0).getInt64(), ProductsModel::fromStatement(st, 1)});
    return rows;
}
