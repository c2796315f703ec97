/*
 * Holds one branch's units in memory, in step with the units table, and tells the screens of
 * changes by signals. A write first stores the row as pending, then reads the branch again and
 * starts an upload. When the uploader reports a row as marked, the copy in the list turns to
 * synced without another read. The sync gets the same branch read as its reload hook, so
 * downloaded rows reach the list by that path too. A shared counter covers the operations under
 * way, which may nest.
 */
#include "products/UnitController.h"

#include "core/Ids.h"
#include "core/Fields.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "core/TimeUtil.h"
#include "products/ProductColumns.h"
#include "sync/SyncUploader.h"


namespace {

// For a refusal that no exception reports: the reason is logged here, as sql::reasonLogged does
// for the others.
Failure fail(const QString& why)
{
    dlog(why);
    return Failure{why};
}

} // namespace

UnitController::UnitController(QObject* parent)
    : SyncedController(parent)
{
    // The start hook uploads on its own.
    EntitySync::Config c = ProductColumns::unitsTable().syncConfig(QStringLiteral("units"), EntitySync::Cycle::PullOnly);
    c.showsState = false;
    c.ready = []() -> Outcome {
        if (!Session::instance().signedIn())
            return Failure{QStringLiteral("❌ Error syncing units: no signed-in user")};
        return {};
    };
    c.refused = [](const DownloadResult& r) -> QString { return QStringLiteral("❌ Error downloading units: ") + r.why; };
    c.notStored = QStringLiteral("❌ Error processing downloaded units: none of the list was applied");
    c.reload = [this]() -> Outcome {
        // Signed out is no error here, unlike in ready: there is no branch to read, and the list
        // stays as it is.
        if (!Session::instance().signedIn())
            return {};
        return fetchUnitsByBranch(Session::instance().branchId());
    };
    // The settings are moved away here, so each hook has to be set above this line.
    startSync(std::move(c));
    connect(&uploader(), &SyncUploader::rowMarked, this, &UnitController::onRowMarked);
    // The two signals must come in pairs: setLoading counts, and a start without its finish would
    // leave isLoading() true.
    connect(&sync(), &EntitySync::started, this, [this] { setLoading(true); });
    connect(&sync(), &EntitySync::finished, this, [this] { setLoading(false); });
}

UnitController::~UnitController() = default;

void UnitController::onInit()
{
    // The stored rows are read before the download is asked for, so the list does not wait for the
    // server.
    if (Session::instance().signedIn())
        keepReload(fetchUnitsByBranch(Session::instance().branchId()));
    syncUnits();
    uploadPendingUnitsViaSocket();
}

void UnitController::reloadFromDatabase()
{
    // Reads the branch last fetched, which need not be the session's: addUnit and updateUnit fetch
    // the branch of their record.
    keepReload(fetchUnitsByBranch(m_branch));
}

QList<UnitModel> UnitController::filteredUnits() const
{
    if (m_searchQuery.isEmpty())
        return m_units;
    // Both sides are lowered by QString, which also knows letters beyond ASCII, unlike SQLite's
    // LIKE.
    const QString needle = m_searchQuery.toLower();
    QList<UnitModel> out;
    for (const UnitModel& u : m_units) {
        if (u.unit_name.toLower().contains(needle))
            out.append(u);
    }
    return out;
}

void UnitController::setSearchQuery(const QString& text)
{
    // An unchanged text sends no signal, so a search field bound both ways to this value settles.
    if (text == m_searchQuery)
        return;
    m_searchQuery = text;
    emit searchQueryChanged();
    filterUnits();
}

void UnitController::filterUnits()
{
    // Nothing is computed here: filteredUnits() filters anew at each call, so the signal is enough
    // to make readers ask again.
    emit unitsChanged();
}

void UnitController::setLoading(bool on)
{
    // A count, not a flag, because operations nest. With nothing else running, addUnit raises it
    // to 1, its fetch to 2 and back to 1, and isLoading() stays true until addUnit itself ends.
    m_loading += on ? 1 : -1;
    emit loadingChanged();
}

// ---- reading and writes --------------------------------------------------

Outcome UnitController::fetchUnitsByBranch(qint64 branchId)
{
    setLoading(true);
    dlog(QStringLiteral("Fetching units for branch ") + QString::number(branchId));
    Outcome ok;
    try {
        const QList<sql::Row> rows = sql::query(
            QStringLiteral("SELECT * FROM units WHERE branchId = ? AND is_deleted = 0 ORDER BY unit_name ASC"),
            {branchId});
        // Filled aside and moved in when complete: if the query or a conversion throws, m_units
        // and m_branch keep their old values and unitsChanged is not sent.
        QList<UnitModel> units;
        for (const sql::Row& r : rows)
            units.append(UnitModel::fromMap(r));
        m_units = std::move(units);
        m_branch = branchId;
        dlog(QStringLiteral("Fetched ") + QString::number(m_units.size()) + QStringLiteral(" units"));
        emit unitsChanged();
    } catch (const std::exception& e) {
        ok = Failure{sql::reasonLogged(QStringLiteral("Error fetching units: "), e)};
    }
    setLoading(false);
    return ok;
}

Outcome UnitController::addUnit(const UnitModel& unit)
{
    // Checked before the loading count goes up, so this early return has nothing to take back.
    if (Outcome fits = TooLong::check({{tk("unit_name"), unit.unit_name}}); !fits)
        return fits;
    dlog(QStringLiteral("Adding new unit id: ") + QString::number(unit.id));
    dlog(QStringLiteral("Adding new unit: ") + unit.unit_name);
    dlog(QStringLiteral("Adding new unit branchId: ") + QString::number(unit.branchId));
    setLoading(true);
    Outcome ok;
    try {
        const QString sid = unit.server_id.isEmpty() ? ServerIdGenerator::generate() : unit.server_id;
        dlog(QStringLiteral("Adding new unit serverid: ") + sid);
        // The status is written as 'pending' whatever unit.sync_status holds, and updatedAt is the
        // present time, not the record's.
        sql::exec(QStringLiteral("INSERT INTO units (id, server_id, branchId, unit_name, is_deleted, sync_status, "
                                 "updatedAt) VALUES (?, ?, ?, ?, ?, 'pending', ?)"),
                  {unit.id, sid, unit.branchId, unit.unit_name, unit.is_deleted, TimeUtil::nowUtcIso()});
        // The row is stored: a failed reload is logged, not reported, so a
        // second press does not add the unit again.
        keepReload(fetchUnitsByBranch(unit.branchId));
        uploadPendingUnitsViaSocket();
        dlog(QStringLiteral("✅ Unit added successfully"));
    } catch (const std::exception& e) {
        ok = Failure{sql::reasonLogged(QStringLiteral("❌ Error adding unit: "), e)};
    }
    setLoading(false);
    return ok;
}

Outcome UnitController::updateUnit(const UnitModel& unit)
{
    if (Outcome fits = TooLong::check({{tk("unit_name"), unit.unit_name}}); !fits)
        return fits;
    setLoading(true);
    dlog(QStringLiteral("Updating unit ID ") + QString::number(unit.id));
    Outcome ok;
    try {
        // The record's branchId is not written; it just chooses the branch to read again. SQLite
        // counts a matched row even when its values stay the same, so 0 means that no row has this
        // id.
        const int changed = sql::exec(
            QStringLiteral("UPDATE units SET unit_name = ?, sync_status = 'pending', updatedAt = ? WHERE id = ?"),
            {unit.unit_name, TimeUtil::nowUtcIso(), unit.id});
        if (changed == 0) {
            ok = fail(QStringLiteral("❌ Error updating unit: no unit has ID ") + QString::number(unit.id));
        } else {
            keepReload(fetchUnitsByBranch(unit.branchId)); // stored; a failed reload is kept for the screen
            uploadPendingUnitsViaSocket();
            dlog(QStringLiteral("✅ Unit updated successfully"));
        }
    } catch (const std::exception& e) {
        ok = Failure{sql::reasonLogged(QStringLiteral("❌ Error updating unit: "), e)};
    }
    setLoading(false);
    return ok;
}

Outcome UnitController::deleteUnit(qint64 id)
{
    setLoading(true);
    dlog(QStringLiteral("Deleting unit ID ") + QString::number(id));
    Outcome ok;
    try {
        // The caller gives just an id, so the branch to read again comes from the row itself.
        // Without a row, ok stays a success.
        const sql::Row row = sql::queryOne(QStringLiteral("SELECT branchId FROM units WHERE id = ?"), {id});
        if (!row.isEmpty()) {
            // The row stays in the table, marked, so that the deletion can be uploaded like any
            // other pending change; the fetch below leaves it out of the list by its is_deleted =
            // 0.
            sql::exec(QStringLiteral("UPDATE units SET is_deleted = 1, sync_status = 'pending', updatedAt = ? "
                                     "WHERE id = ?"),
                      {TimeUtil::nowUtcIso(), id});
            keepReload(fetchUnitsByBranch(Fields::toInt64(row.value(QStringLiteral("branchId")), 0)));
            uploadPendingUnitsViaSocket();
            dlog(QStringLiteral("✅ Unit marked as deleted"));
        }
    } catch (const std::exception& e) {
        ok = Failure{sql::reasonLogged(QStringLiteral("❌ Error deleting unit: "), e)};
    }
    setLoading(false);
    return ok;
}

// ---- sync ----------------------------------------------------------------

void UnitController::syncUnits(Done done)
{
    syncWithServer(std::move(done));
}

void UnitController::uploadPendingUnitsViaSocket()
{
    upload();
}

void UnitController::onRowMarked(const QVariant& key)
{
    const qint64 id = key.toLongLong();
    // A row that is not in the list, such as a deleted one or one of another branch, is passed
    // over without a signal.
    for (UnitModel& u : m_units) {
        if (u.id == id) {
            u.sync_status = QStringLiteral("synced");
            emit unitsChanged();
            return;
        }
    }
}
