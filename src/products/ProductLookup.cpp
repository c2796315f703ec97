/*
 * Builds every read on one SELECT prefix, so that a row comes back as its rowid and then the
 * model's columns. The single look-ups go through one(), which takes the first row of their WHERE
 * clause and turns a database error into a logged "nothing found". Searches go through
 * byNameOrCode, which pages by rowid: a Search keeps the rowid it has reached and hands it back as
 * the start of the next page. A caller begins with start() and calls next() until ended(), for
 * instance from a step given to eachTurn.
 */
#include "products/ProductLookup.h"

#include "core/Log.h"
#include "core/SearchText.h"
#include "core/Sql.h"

#include <QTimer>

namespace ProductLookup {
namespace {

QString columns()
{
    // The rowid takes column 0, so fromStatement starts at column 1 in both readers below; the
    // trailing space lets a WHERE clause follow directly.
    return QStringLiteral("SELECT rowid, ") + ProductsModel::columnList() + QStringLiteral(" FROM products ");
}

std::optional<Found> one(const QString& where, const sql::Params& params)
{
    try {
        sql::Prepared read(columns() + where);
        if (!read.first(params))
            return std::nullopt;
        Found f{read.statement().getColumn(0).getInt64(), ProductsModel::fromStatement(read.statement(), 1)};
        // The row is copied into f first, since SQLite's column values last only until the reset.
        read.statement().tryReset();
        return f;
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error reading a product: ") + sql::describe(e));
        return std::nullopt;
    }
}

std::optional<ProductsModel> product(const std::optional<Found>& found)
{
    return found ? std::optional<ProductsModel>(found->product) : std::nullopt;
}

} // namespace

std::optional<ProductsModel> byId(qint64 id)
{
    // Should an id occur twice, the order by rowid makes the lower rowid the steady answer.
    return product(one(QStringLiteral("WHERE id = ? AND is_deleted = 0 ORDER BY rowid LIMIT 1"), {id}));
}

std::optional<ProductsModel> byRowid(qint64 rowid)
{
    return product(one(QStringLiteral("WHERE rowid = ? AND is_deleted = 0"), {rowid}));
}

std::optional<ProductsModel> byName(const QString& name)
{
    return product(one(QStringLiteral("WHERE item_name = ? AND is_deleted = 0 ORDER BY rowid LIMIT 1"), {name}));
}

std::optional<Found> byItemCode(qint64 itemCode, std::optional<qint64> branchId)
{
    if (branchId)
        return one(QStringLiteral("WHERE item_code = ? AND is_deleted = 0 AND branchId = ? ORDER BY rowid LIMIT 1"),
                   {itemCode, *branchId});
    return one(QStringLiteral("WHERE item_code = ? AND is_deleted = 0 ORDER BY rowid LIMIT 1"), {itemCode});
}

std::optional<Found> byItemCode(const QString& code, std::optional<qint64> branchId)
{
    bool ok = false;
    // Text such as "12a", or blank text, does not convert and finds nothing, without a query.
    const qint64 n = code.trimmed().toLongLong(&ok, 10);
    return ok ? byItemCode(n, branchId) : std::nullopt;
}

Page byNameOrCode(const QString& text, bool codes, qint64 afterRowid, int limit, std::optional<qint64> untilRowid)
{
    Page page;
    if (text.isEmpty()) {
        page.ended = true;
        return page;
    }
    sql::Params params;
    QString name = SearchText::holds(QStringLiteral("item_name"), text, params);
    if (codes && SearchText::canBeNumber(text))
        name = QLatin1Char('(') + name + QStringLiteral(" OR ") + SearchText::holds(QStringLiteral("CAST(item_code AS TEXT)"), text, params)
            + QLatin1Char(')');
    // The placeholders are bound by position: the text's values first, then the lower bound, the
    // upper bound if there is one, and the limit, as in the statement below.
    params << afterRowid;
    if (untilRowid)
        params << *untilRowid;
    params << limit;
    try {
        sql::Prepared read(columns() + QStringLiteral("WHERE is_deleted = 0 AND ") + name
                           + QStringLiteral(" AND rowid > ?") + (untilRowid ? QStringLiteral(" AND rowid <= ?") : QString())
                           + QStringLiteral(" ORDER BY rowid LIMIT ?"));
        SQLite::Statement& st = read.statement();
        st.tryReset();
        st.clearBindings();
        sql::bind(st, params);
        TextPool pool;
        while (st.executeStep())
            page.rows.append({st.getColumn(0).getInt64(), ProductsModel::fromStatement(st, 1, &pool)});
        st.tryReset();
    } catch (const std::exception& e) {
        dlog(QStringLiteral("❌ Error searching products: ") + sql::describe(e));
    }
    // A full page leaves the end open: with limit 50 and exactly 50 matches, ended stays false and
    // the next page comes back empty.
    page.ended = page.rows.size() < limit;
    return page;
}

void Search::start(const QString& text, bool codes)
{
    m_text = text;
    m_codes = codes;
    m_after = 0;
    m_ended = text.isEmpty();
    m_lastRowid = m_ended ? 0 : sql::scalar(QStringLiteral("SELECT MAX(rowid) FROM products")).toLongLong();
}

QList<Found> Search::next(int limit, bool bounded)
{
    if (m_ended)
        return {};
    // From m_after 0 the window is rowids 1 to 10000. With 3 matches and limit 500 it is used up,
    // so m_after becomes 10000 and the search ends if m_lastRowid is no higher. With 500 matches,
    // the last at rowid 7200, the next window starts after 7200, so that no match is skipped.
    const qint64 until = m_after + kRowsATurn;
    Page page = byNameOrCode(m_text, m_codes, m_after, limit,
                             bounded ? std::optional<qint64>(until) : std::nullopt);
    if (!page.rows.isEmpty())
        m_after = page.rows.constLast().rowid;
    if (bounded && page.ended) {
        // The window ended, not the search (unless it reached the table's end).
        m_after = until;
        m_ended = until >= m_lastRowid;
    } else {
        m_ended = page.ended;
    }
    return std::move(page.rows);
}

void eachTurn(QObject* context, std::function<bool()> step)
{
    // The lambda is mutable so that step, with whatever state it holds, can move on to the next
    // turn; once it returns false nothing is queued again.
    QTimer::singleShot(0, context, [context, step = std::move(step)]() mutable {
        if (step())
            eachTurn(context, std::move(step));
    });
}

} // namespace ProductLookup
