/*
 * Feeds a table view from a ListWindow and swaps that window whole when a new read of the list
 * succeeds. Searches, filters and refreshes go through ask(), which numbers a read of m_wanted,
 * runs it on the spot or hands it to a worker, and passes the result to apply(). That either
 * resets the views or, through applyInPlace(), moves the persistent indexes after their records by
 * key. Cells are served by rowAt(), which may read a page while a view paints. Figures read by
 * themselves have their own counter and stop flag.
 */
#include "widgets/ListWindowModel.h"

#include "core/ListRead.h"
#include "core/Log.h"

namespace {

// A read done at once costs at most about this many statement steps (a few
// milliseconds); a longer one is stopped there and done on a worker. A small
// list never waits for a worker, a large one never holds the window.
constexpr int kStepsAtOnce = 100000;

} // namespace

// The lambda keeps copies of name, align and text, so the column does not depend on the caller's
// arguments. A field missing from the row comes as an invalid variant, which shows as empty text
// unless the text function makes something of it.
ListColumn ListColumn::field(const QString& heading, const QString& name, Qt::Alignment align,
                             std::function<QString(const QVariant&)> text)
{
    return {heading, [name, align, text = std::move(text)](const sql::Row& row, int role) -> QVariant {
                if (role == Qt::DisplayRole) {
                    const QVariant v = row.value(name);
                    return text ? text(v) : v.toString();
                }
                if (role == Qt::TextAlignmentRole)
                    return int(align);
                return {};
            }};
}

// A short first read emits refreshed() before a caller can connect, so the first count is to be
// taken from rowCount(). A failure is told a turn later and can still be heard.
ListWindowModel::ListWindowModel(ListQuery query, QList<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent)
    , m_window(std::make_unique<ListWindow>(query))
    , m_wanted(query)
    , m_columns(std::move(columns))
{
    // A short list opens with its rows; a long one's count and first page
    // are read aside like any other read, the page empty until they come.
    ask(Read::Anew);
}

ListWindowModel::~ListWindowModel()
{
    for (const auto& stop : {m_stop, m_figuresStop})
        if (stop)
            *stop = true;
}

int ListWindowModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int ListWindowModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

// An empty row stands alike for a row out of range, a standing failure and a read that failed just
// now.
sql::Row ListWindowModel::rowAt(int row) const
{
    if (row < 0 || row >= m_count || !m_failure.isEmpty())
        return {};
    // Reading another page may drop the one a held row's key would come from, so those keys are
    // put by first.
    if (!m_window->holds(row))
        keepHeldKeys();
    try {
        return m_window->row(row);
    } catch (const std::exception& e) {
        fail(sql::reasonLogged({}, e));
        return {};
    }
}

QVariant ListWindowModel::keyAt(int row) const
{
    // rowAt() goes first because it brings in the page that readKeyAt() then looks in.
    return rowAt(row).isEmpty() ? QVariant() : m_window->readKeyAt(row);
}

int ListWindowModel::rowOfKey(const QVariant& key) const
{
    try {
        return m_window->rowOfKey(key);
    } catch (const std::exception& e) {
        fail(sql::reasonLogged({}, e));
        return -1;
    }
}

QVariant ListWindowModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_count || index.column() >= m_columns.size())
        return {};
    const sql::Row row = rowAt(index.row());
    if (row.isEmpty())
        return {};
    if (role == RowRole)
        return row;
    if (role == KeyRole)
        return m_window->readKeyAt(index.row());
    const auto& cell = m_columns.at(index.column()).cell;
    return cell ? cell(row, role) : QVariant();
}

QVariant ListWindowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).heading;
    return {};
}

void ListWindowModel::setSearch(const QString& text)
{
    if (text == m_wanted.search())
        return;
    m_wanted.setSearch(text);
    ask(Read::Anew);
}

// Unlike setSearch(), this does not compare with the filter in force: the same condition reads the
// list again and resets the views.
void ListWindowModel::setFilter(const QString& condition, const sql::Params& args)
{
    m_wanted.setFilter(condition, args);
    ask(Read::Anew);
}

void ListWindowModel::refresh()
{
    ask(Read::InPlace);
}

void ListWindowModel::setFigures(const QString& expressions)
{
    m_figureExpressions = expressions;
    askFigures();
}

void ListWindowModel::keepHeldKeys() const
{
    for (const QModelIndex& i : persistentIndexList()) {
        const QVariant key = m_window->readKeyAt(i.row());
        // A key already remembered for the row is left as it is.
        if (key.isValid() && !m_heldKeys.contains(i.row()))
            m_heldKeys.insert(i.row(), key);
    }
}

void ListWindowModel::rememberHeld() const
{
    keepHeldKeys();
    for (const QModelIndex& i : persistentIndexList()) {
        if (!m_heldKeys.contains(i.row()) && m_failure.isEmpty()) {
            const QVariant key = heldKey(i.row());
            if (key.isValid())
                m_heldKeys.insert(i.row(), key);
        }
    }
}

QVariant ListWindowModel::heldKey(int row) const
{
    const auto kept = m_heldKeys.constFind(row);
    if (kept != m_heldKeys.cend())
        return *kept;
    const QVariant shown = m_window->readKeyAt(row);
    if (shown.isValid())
        return shown;
    // Held but never shown: the row as it reads now.
    try {
        return m_window->keyAt(row);
    } catch (const std::exception&) {
        return {};
    }
}

// Keeps and logs the first failure; later ones are ignored until apply() clears m_failure after a
// good read, so a painting view does not report the same trouble over and over. It is const
// because data() gets here.
void ListWindowModel::fail(const QString& why) const
{
    if (!m_failure.isEmpty())
        return;
    m_failure = why;
    dlog(QStringLiteral("❌ A list could not be read: ") + why);
    // Told a turn later: a failure found while a view paints changes no widget under it.
    auto* self = const_cast<ListWindowModel*>(this);
    QMetaObject::invokeMethod(
        self,
        [self] {
            // A refresh may have succeeded between the failure and this turn; then there is
            // nothing left to tell.
            if (!self->m_failure.isEmpty())
                emit self->failed(self->m_failure);
        },
        Qt::QueuedConnection);
}

void ListWindowModel::ask(Read kind)
{
    if (m_stop)
        *m_stop = true;
    // A search not shown yet resets the views even when a write asks too.
    if (kind == Read::Anew)
        m_resetOwed = true;
    // Example: setSearch() is still on a worker when refresh() comes. The rows wanted are no
    // longer those shown, so the refresh becomes a reset too. A failed read leaves the reset owed.
    if (m_resetOwed)
        kind = Read::Anew;
    const int asked = ++m_asked;
    auto read = std::make_shared<ListRead>(m_wanted);
    m_placing.clear();
    if (kind == Read::InPlace) {
        read->pages = m_window->keptPages();
        keepHeldKeys();
        for (const QModelIndex& i : persistentIndexList()) {
            // A selected row has one index per column, but needs placing once. m_placing,
            // read->keys and read->near run in step: position k speaks of the same row in all
            // three.
            if (m_placing.contains(i.row()))
                continue;
            m_placing << i.row();
            read->keys << heldKey(i.row());
            read->near << i.row();
        }
    } else {
        read->pages = {0};
    }
    // True means the read ended within the step budget, so its result is applied before ask()
    // returns.
    if (read->run(nullptr, nullptr, kStepsAtOnce)) {
        m_reading = false;
        m_stop.reset();
        apply(kind, *read);
        askFigures();
        return;
    }
    // Long: on a worker, the figures in the same pass (any figures read out
    // are of the rows before).
    read->figures = m_figureExpressions;
    if (m_figuresStop)
        *m_figuresStop = true;
    // Outdates a figures read still on its way: askFigures() drops a result whose number is not
    // the latest.
    ++m_figuresAsked;
    m_reading = true;
    m_stop = ListReads::aside(read, this, [this, asked, kind](std::shared_ptr<ListRead> r) {
        // A stopped read may still report back. Its number no longer matches, and m_placing by now
        // belongs to the newer read.
        if (asked != m_asked)
            return;
        m_reading = false;
        m_stop.reset();
        apply(kind, *r);
        if (!m_figureExpressions.isEmpty() && r->failure.isEmpty()) {
            m_figures = r->sums;
            emit figuresRead();
        }
    });
}

void ListWindowModel::askFigures()
{
    if (m_figureExpressions.isEmpty())
        return;
    if (m_figuresStop)
        *m_figuresStop = true;
    const int asked = ++m_figuresAsked;
    auto read = std::make_shared<ListRead>(m_wanted);
    read->figures = m_figureExpressions;
    m_figuresStop = ListReads::aside(read, this, [this, asked](std::shared_ptr<ListRead> r) {
        if (asked != m_figuresAsked)
            return;
        m_figuresStop.reset();
        // A failure empties the figures and is still announced, so figures of earlier rows do not
        // stay on show.
        m_figures = r->failure.isEmpty() ? r->sums : sql::Row();
        emit figuresRead();
    });
}

void ListWindowModel::apply(Read kind, ListRead& read)
{
    if (!read.failure.isEmpty()) {
        // The rows shown stay; the views say the list could not be read.
        fail(read.failure);
        return;
    }
    // Cleared before the new rows go in, since rowAt() answers nothing and fail() records nothing
    // while a failure stands.
    m_failure.clear();
    m_anyRow = read.anyRow;
    if (kind == Read::InPlace) {
        applyInPlace(read);
        return;
    }
    beginResetModel();
    *m_window = std::move(read.window);
    m_count = m_window->count();
    // The remembered keys are filed by row number, and after a reset those numbers mean other
    // records.
    m_heldKeys.clear();
    m_resetOwed = false;
    endResetModel();
    emit refreshed(m_count);
}

// Grows the model first, moves the held indexes next and shrinks it last. From 10 rows to 12, rows
// 10 and 11 are inserted before an index can move there. From 10 to 7, a record going from row 9
// to row 3 is moved before rows 7 to 9 are removed, or its selection would go with them.
void ListWindowModel::applyInPlace(ListRead& read)
{
    // Each held row's record: placed by the read, or (held since it was
    // asked) looked up once the new rows are in.
    const QModelIndexList held = persistentIndexList();
    QList<QVariant> keys;
    QList<int> rows;
    for (const QModelIndex& i : held) {
        const int placed = m_placing.indexOf(i.row());
        keys << (placed >= 0 ? read.keys.at(placed) : heldKey(i.row()));
        // -1 means the read did not find the record; -2 means it was not asked about it. The keys
        // must be gathered here, while m_window still holds the old rows.
        rows << (placed >= 0 ? read.rows.value(placed, -1) : -2);
    }
    *m_window = std::move(read.window);
    for (int k = 0; k < rows.size(); ++k) {
        if (rows.at(k) == -2)
            rows[k] = rowOfKey(keys.at(k));
    }

    const int count = m_window->count();
    if (count > m_count) {
        beginInsertRows({}, m_count, count - 1);
        m_count = count;
        endInsertRows();
    }
    m_heldKeys.clear();
    if (!held.isEmpty()) {
        emit layoutAboutToBeChanged();
        QModelIndexList moved;
        moved.reserve(held.size());
        for (int k = 0; k < held.size(); ++k) {
            const int row = rows.at(k);
            const bool stays = row >= 0 && row < count;
            // A record that is gone gets an invalid index, which drops it from the selection
            // instead of selecting whichever row took its place.
            moved << (stays ? index(row, held.at(k).column()) : QModelIndex());
            if (stays)
                m_heldKeys.insert(row, keys.at(k));
        }
        changePersistentIndexList(held, moved);
        emit layoutChanged();
    }
    if (count < m_count) {
        beginRemoveRows({}, count, m_count - 1);
        m_count = count;
        endRemoveRows();
    }
    // Any surviving row may hold new values or another record, so all cells are announced as
    // changed.
    if (m_count > 0)
        emit dataChanged(index(0, 0), index(m_count - 1, int(m_columns.size()) - 1));
    emit refreshed(m_count);
}
