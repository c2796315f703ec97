/*
 * Holds the shop record in memory, saves edits to the database and exchanges the record with the
 * server. A save writes the row as pending, reads it back and starts an upload; a download goes
 * through the row merger and is then read back too, so m_details is filled from the table and not
 * from the caller's or the server's copy. The logo shown is kept apart in m_logo, because it can
 * change before a save. The changed signal copies both into the session, where other screens read
 * them.
 */
#include "settings/ShopDetailsController.h"

#include "core/Ids.h"
#include "core/Fields.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "sync/SyncTable.h"
#include "sync/SyncUploader.h"

#include <QJsonArray>

namespace {

const QString kTable = QStringLiteral("shop_details");

// Row ids are 64-bit numbers here; a server may send another form, kept as text.
QVariant keyValue(const std::optional<QString>& text)
{
    if (!text)
        return {};
    if (const auto n = Fields::toInt64(*text))
        return QVariant::fromValue<qint64>(*n);
    return *text;
}

// The branch of a record: its own, else the signed-in user's.
QVariant branchOf(const ShopDetails& d)
{
    if (d.branchId)
        return keyValue(d.branchId);
    if (Session::instance().signedIn())
        return QVariant::fromValue<qint64>(Session::instance().branchId());
    return {};
}

// The columns every write sets from a record (not id, server_id, branchId,
// sync_status or updated_at).
sql::Row contentColumns(const ShopDetails& d)
{
    // toMap gives a missing note as null; the inserts below put empty text in its place, and the
    // record's own shopCurrency replaces the settings' value.
    sql::Row row = d.settings.toMap();
    row.insert(QStringLiteral("purchase_invoice_note"), d.settings.purchaseInvoiceNote.value_or(QString()));
    row.insert(QStringLiteral("sale_invoice_note"), d.settings.saleInvoiceNote.value_or(QString()));
    row.insert(QStringLiteral("collapsmenu"), d.collapsmenu);
    row.insert(QStringLiteral("shop_name"), d.shopName);
    row.insert(QStringLiteral("shop_phone"), d.shopPhone);
    row.insert(QStringLiteral("shop_address"), d.shopAddress);
    row.insert(QStringLiteral("shop_currency"), d.shopCurrency);
    row.insert(QStringLiteral("shop_logo"), d.shopLogo ? QVariant(*d.shopLogo) : QVariant());
    return row;
}

// Only the record in use travels; the table has no is_deleted, so nothing is deleted.
const SyncTable& table()
{
    // The pending filter picks its row with the same unordered LIMIT 1 as loadShopDetails, so the
    // two should change together. On a merge into an existing row the local id is kept, as it may
    // differ from the server's.
    static const SyncTable t{
        .table = kTable,
        .upload = {.name = QStringLiteral("business settings"), .namespaceWord = QStringLiteral("bussinessSetting"),
                   .event = QStringLiteral("syncBussinessSetting"), .wrapperKey = QStringLiteral("bussinessSetting"),
                   .shape = UploadPlan::Shape::AllRowsInOneEmit, .replyEvent = QStringLiteral("bussinsessSettingSynced"),
                   .pendingFilter = UploadPlan::where(QStringLiteral("rowid = (SELECT rowid FROM shop_details LIMIT 1)"))},
        .download = {.name = QStringLiteral("business settings"), .path = QStringLiteral("/business-setting/by-branchId/"),
                     .data = DownloadPlan::Data::Object},
        .merge = {.name = QStringLiteral("business settings"), .rule = MergePlan::Rule::NewerWins,
                  .onDeleted = MergePlan::Deleted::StoreFlag, .keepOnUpdate = {QStringLiteral("id")}},
        .toPayload = [](const sql::Row& row) { return ShopDetails::fromMap(row).toJson(); },
        .toRow = [](const QJsonObject& o) {
            const ShopDetails d = ShopDetails::fromJson(o);
            sql::Row row = contentColumns(d);
            row.insert(QStringLiteral("id"), keyValue(d.id));
            row.insert(QStringLiteral("branchId"), branchOf(d));
            row.insert(QStringLiteral("updated_at"), d.updatedAt ? QVariant(*d.updatedAt) : QVariant());
            return row;
        }};
    return t;
}

// Gives one placeholder per column, in the order received: two columns make two assignments joined
// by a comma. The caller must bind its values in that same order.
QString setClause(const QStringList& cols)
{
    QStringList sets;
    for (const QString& c : cols)
        sets << sql::quoteIdentifier(c) + QStringLiteral(" = ?");
    return sets.join(QStringLiteral(", "));
}

} // namespace

ShopDetailsController::ShopDetailsController(QObject* parent)
    : SyncedController(parent)
{
    EntitySync::Config c = table().syncConfig(QStringLiteral("business settings"), EntitySync::Cycle::UploadAndPull);
    c.whenBusy = EntitySync::WhenBusy::Refuse;
    // A lone upload counts as a running sync.
    c.ready = [this]() -> Outcome {
        if (uploader().isRunning())
            return Failure{QStringLiteral("business settings: an upload is running")};
        return {};
    };
    c.refused = [](const DownloadResult& r) -> QString {
        // A request that was not sent, or a 200 whose reply was refused, is explained by its
        // reason text; another status by its number, such as 500.
        return !r.sent || r.status == 200 ? QStringLiteral("Error downloading shop details: ") + r.why
                                          : QStringLiteral("Failed to download shop details: ") + QString::number(r.status);
    };
    c.store = [this](const DownloadResult& r) -> Outcome {
        try {
            // A record that can't be parsed throws, and one without a server id comes back as
            // false; both end as a Failure for the sync to report.
            if (!upsertShopDetails(ShopDetails::fromJson(r.data.toObject())))
                return Failure{QStringLiteral("Error parsing shop details: the record was not merged")};
        } catch (const std::exception& e) {
            return Failure{QStringLiteral("Error parsing shop details: ") + QString::fromUtf8(e.what())};
        }
        return {};
    };
    c.reload = [this]() -> Outcome {
        loadShopDetails();
        return {};
    };
    startSync(std::move(c));
    connect(&syncState(), &SyncState::changed, this, &ShopDetailsController::syncChanged);
    connect(&uploader(), &SyncUploader::finished, this, &ShopDetailsController::syncChanged);
    // Marking rows changes them in the table, so the record in memory is read again to match.
    connect(&uploader(), &SyncUploader::rowsMarked, this, &ShopDetailsController::loadShopDetails);
    // Screens of the areas below settings read the shop from the session.
    connect(this, &ShopDetailsController::changed, this, [this] {
        const ShopSettings settings = shopSettingsOrDefault();
        SessionShop shop;
        shop.hasRecord = m_details.has_value();
        shop.name = m_details ? m_details->shopName : QString();
        shop.phone = m_details ? m_details->shopPhone : QString();
        shop.address = m_details ? m_details->shopAddress : QString();
        shop.currency = settings.shopCurrency;
        // The logo shown may be picked but not saved yet; logoStored below tells whether the
        // loaded record has one of its own.
        shop.logo = m_logo;
        shop.logoStored = m_details && m_details->shopLogo && !m_details->shopLogo->isEmpty();
        shop.printerType = settings.defaultPrinterType;
        shop.thermalSize = settings.thermalPrinterSize;
        shop.saleNote = settings.saleInvoiceNote.value_or(QString());
        shop.purchaseNote = settings.purchaseInvoiceNote.value_or(QString());
        shop.barcodeType = settings.barcodeType;
        shop.barcodeWidth = settings.barcodeWidth;
        shop.barcodeHeight = settings.barcodeHeight;
        shop.barcodeText = settings.showText;
        Session::instance().setShop(shop);
    });
}

ShopDetailsController::~ShopDetailsController()
{
    // Leaves an empty shop in the session, so no reader goes on using this controller's record
    // after it is gone.
    Session::instance().setShop({});
}

void ShopDetailsController::onInit()
{
    loadShopDetails();
    syncWithServer();
}

void ShopDetailsController::reloadFromDatabase()
{
    // An emptied table leaves no record behind either.
    m_details.reset();
    // loadShopDetails keeps the current logo when the record has none, so without this the logo of
    // the former database would stay on screen.
    m_logo.clear();
    loadShopDetails();
    // loadShopDetails emits changed once it has loaded a row. With no row, or after a failed read,
    // the signal is sent here so that listeners drop the old record.
    if (!m_details)
        emit changed();
}

ShopSettings ShopDetailsController::shopSettingsOrDefault() const
{
    return m_details ? m_details->settings : ShopSettings();
}

void ShopDetailsController::setLogoBytes(const QByteArray& bytes)
{
    // Changes what is shown, not m_details. saveShopDetails stores the logo in the details it is
    // given, so a picked logo has to be put there as well.
    m_logo = bytes;
    emit changed();
}

bool ShopDetailsController::isSyncing() const
{
    // saveShopDetails starts an upload outside the sync cycle, so the uploader is asked as well.
    return sync().state().isSyncing() || sync().uploader()->isRunning();
}

QString ShopDetailsController::syncStatus() const
{
    return sync().state().syncStatus();
}

void ShopDetailsController::loadShopDetails()
{
    try {
        const sql::Row row = sql::queryOne(QStringLiteral("SELECT * FROM shop_details LIMIT 1"));
        // An empty table leaves record and logo as they were and sends no signal;
        // reloadFromDatabase resets both beforehand for that reason.
        if (row.isEmpty())
            return;
        // If fromMap throws, the assignment doesn't happen and the previous record stays in use.
        m_details = ShopDetails::fromMap(row);
        if (m_details->shopLogo && !m_details->shopLogo->isEmpty())
            m_logo = *m_details->shopLogo;
        emit changed();
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error loading shop details: ") + sql::describe(e));
    }
}

Outcome ShopDetailsController::saveShopDetails(const ShopDetails& details)
{
    // What the invoices have room for; the settings page checks the same.
    if (Outcome fits = TooLong::check(
            {{tk("business_name"), details.shopName},
             {tk("phone_number"), details.shopPhone, TextBounds::code},
             {tk("address"), details.shopAddress, TextBounds::description},
             {tk("currency"), details.shopCurrency, TextBounds::code},
             {tk("purchase_note"), details.settings.purchaseInvoiceNote.value_or(QString()), TextBounds::description},
             {tk("sale_note"), details.settings.saleInvoiceNote.value_or(QString()), TextBounds::description}});
        !fits)
        return fits;
    try {
        sql::Row row = contentColumns(details);
        row.insert(QStringLiteral("sync_status"), QStringLiteral("pending"));
        // UTC with its zone, so the newer-wins comparison with server times is exact.
        row.insert(QStringLiteral("updated_at"), TimeUtil::nowUtcIso());
        if (!details.id) {
            const QVariant branch = branchOf(details);
            if (branch.isNull())
                throw std::runtime_error("no signed-in user: the record needs the user's branch");
            row.insert(QStringLiteral("id"), QVariant::fromValue<qint64>(UniqueIdGenerator::generate()));
            row.insert(QStringLiteral("branchId"), branch);
            // upsertShopDetails refuses a record without a server id, so a new record gets a
            // generated one at once unless the details bring their own.
            row.insert(QStringLiteral("server_id"),
                       details.serverId.value_or(QString::number(UniqueIdGenerator::generate())));
            const QStringList cols = row.keys();
            QStringList quoted;
            QVariantList values;
            for (const QString& c : cols) {
                quoted << sql::quoteIdentifier(c);
                values << row.value(c);
            }
            // Names and values were collected from the same key list, so they line up; three
            // columns give "?, ?, ?".
            sql::exec(QStringLiteral("INSERT INTO shop_details (") + quoted.join(QStringLiteral(", "))
                          + QStringLiteral(") VALUES (") + QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                          + QLatin1Char(')'),
                      values);
        } else {
            const QStringList cols = row.keys();
            QVariantList values;
            for (const QString& c : cols)
                values << row.value(c);
            // These fill the two placeholders after the column list: the branch, where null keeps
            // the stored one through COALESCE, then the id for WHERE.
            values << branchOf(details) << keyValue(details.id);
            const int changedRows = sql::exec(QStringLiteral("UPDATE shop_details SET ") + setClause(cols)
                                                  + QStringLiteral(", branchId = COALESCE(?, branchId) WHERE id = ?"),
                                              values);
            // An UPDATE that matches no row is no SQL error, so it is made one here; otherwise the
            // caller would be told that the record was saved.
            if (changedRows == 0)
                throw std::runtime_error("no business record with that id");
        }
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error saving shop details: ") + sql::describe(e));
        return Failure{sql::reason(e)};
    }
    // After an insert this gives m_details the new id. The caller's details still have none, so
    // further edits must start from shopDetails(): saving the same details again would insert
    // another row.
    loadShopDetails();
    uploadPendingShopDetailsViaSocket();
    return {};
}

bool ShopDetailsController::upsertShopDetails(const ShopDetails& details)
{
    if (!details.serverId)
        return false;
    // The merger takes server records as JSON, so the details go back to wire form in a list of
    // one; the table's toRow then parses them again.
    const MergeStats stats = RowMerger::merge(table().mergePlan(), QJsonArray{details.toJson()});
    return stats.failed == 0 && !stats.rolledBack;
}

void ShopDetailsController::downloadShopDetailsFromServer(Done done)
{
    pull(std::move(done));
}

void ShopDetailsController::uploadPendingShopDetailsViaSocket(Done done)
{
    upload(std::move(done));
    // The uploader's finished signal covers the end of an upload; its start, which can turn
    // isSyncing true, is announced here.
    emit syncChanged();
}
