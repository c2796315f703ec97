#include "settings/ShopDetailsController.h"

#include "core/Ids.h"
#include "core/Fields.h"
#include "core/Log.h"
#include "core/Session.h"
#include "core/Sql.h"
#include "core/TimeUtil.h"
#include "i18n/I18n.h"
#include "i18n/TooLong.h"
#include "sync/EntitySync.h"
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

QJsonObject recordOfRow(const sql::Row& row)
{
    return ShopDetails::fromMap(row).toJson();
}

UploadPlan uploadPlan()
{
    UploadPlan s;
    s.name = QStringLiteral("business settings");
    s.namespaceWord = QStringLiteral("bussinessSetting");
    s.event = QStringLiteral("syncBussinessSetting");
    s.wrapperKey = QStringLiteral("bussinessSetting");
    s.shape = UploadPlan::Shape::AllRowsInOneEmit;
    s.replyEvent = QStringLiteral("bussinsessSettingSynced");
    s.acceptStatusOk = true;
    s.table = kTable;
    s.keyColumn = QStringLiteral("id");
    // Only the record in use travels.
    s.pendingFilter = UploadPlan::where(QStringLiteral("rowid = (SELECT rowid FROM shop_details LIMIT 1)"));
    s.toPayload = recordOfRow;
    return s;
}

MergePlan mergePlan()
{
    MergePlan m;
    m.name = QStringLiteral("business settings");
    m.table = kTable;
    m.rule = MergePlan::Rule::NewerWins;
    m.onDeleted = MergePlan::Deleted::StoreFlag; // the table has no is_deleted; nothing is deleted
    m.onFailure = MergePlan::OnFailure::SkipElement;
    m.keepOnUpdate = {QStringLiteral("id")};
    m.toRow = [](const QJsonObject& o) {
        const ShopDetails d = ShopDetails::fromJson(o);
        sql::Row row = contentColumns(d);
        row.insert(QStringLiteral("id"), keyValue(d.id));
        row.insert(QStringLiteral("branchId"), branchOf(d));
        row.insert(QStringLiteral("updated_at"), d.updatedAt ? QVariant(*d.updatedAt) : QVariant());
        return row;
    };
    return m;
}

QString setClause(const QStringList& cols)
{
    QStringList sets;
    for (const QString& c : cols)
        sets << sql::quoteIdentifier(c) + QStringLiteral(" = ?");
    return sets.join(QStringLiteral(", "));
}

} // namespace

ShopDetailsController::ShopDetailsController(QObject* parent)
    : Controller(parent)
{
    EntitySync::Config c;
    c.name = QStringLiteral("business settings");
    c.cycle = EntitySync::Cycle::UploadAndPull;
    c.whenBusy = EntitySync::WhenBusy::Refuse;
    c.upload = uploadPlan();
    c.download.name = QStringLiteral("business settings");
    c.download.path = QStringLiteral("/business-setting/by-branchId/");
    c.download.data = DownloadPlan::Data::Object;
    // A lone upload counts as a running sync.
    c.ready = [this]() -> Outcome {
        if (m_sync->uploader()->isRunning())
            return Failure{QStringLiteral("business settings: an upload is running")};
        return {};
    };
    c.refused = [](const DownloadResult& r) -> QString {
        return !r.sent || r.status == 200 ? QStringLiteral("Error downloading shop details: ") + r.why
                                          : QStringLiteral("Failed to download shop details: ") + QString::number(r.status);
    };
    c.store = [this](const DownloadResult& r) -> Outcome {
        try {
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
    m_sync = new EntitySync(std::move(c), this);
    connect(&m_sync->state(), &SyncState::changed, this, &ShopDetailsController::syncChanged);
    connect(m_sync->uploader(), &SyncUploader::finished, this, &ShopDetailsController::syncChanged);
    connect(m_sync->uploader(), &SyncUploader::rowsMarked, this, &ShopDetailsController::loadShopDetails);
    // Screens of the areas below settings read the shop from the session.
    connect(this, &ShopDetailsController::changed, this, [this] {
        const ShopSettings settings = shopSettingsOrDefault();
        SessionShop shop;
        shop.hasRecord = m_details.has_value();
        shop.name = m_details ? m_details->shopName : QString();
        shop.phone = m_details ? m_details->shopPhone : QString();
        shop.address = m_details ? m_details->shopAddress : QString();
        shop.currency = settings.shopCurrency;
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
    m_logo.clear();
    loadShopDetails();
    if (!m_details)
        emit changed();
}

ShopSettings ShopDetailsController::shopSettingsOrDefault() const
{
    return m_details ? m_details->settings : ShopSettings();
}

void ShopDetailsController::setLogoBytes(const QByteArray& bytes)
{
    m_logo = bytes;
    emit changed();
}

bool ShopDetailsController::isSyncing() const
{
    return m_sync->state().isSyncing() || m_sync->uploader()->isRunning();
}

QString ShopDetailsController::syncStatus() const
{
    return m_sync->state().syncStatus();
}

void ShopDetailsController::loadShopDetails()
{
    try {
        const sql::Row row = sql::queryOne(QStringLiteral("SELECT * FROM shop_details LIMIT 1"));
        if (row.isEmpty())
            return;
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
            row.insert(QStringLiteral("server_id"),
                       details.serverId.value_or(QString::number(UniqueIdGenerator::generate())));
            const QStringList cols = row.keys();
            QStringList quoted;
            QVariantList values;
            for (const QString& c : cols) {
                quoted << sql::quoteIdentifier(c);
                values << row.value(c);
            }
            sql::exec(QStringLiteral("INSERT INTO shop_details (") + quoted.join(QStringLiteral(", "))
                          + QStringLiteral(") VALUES (") + QStringList(cols.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                          + QLatin1Char(')'),
                      values);
        } else {
            const QStringList cols = row.keys();
            QVariantList values;
            for (const QString& c : cols)
                values << row.value(c);
            values << branchOf(details) << keyValue(details.id);
            const int changedRows = sql::exec(QStringLiteral("UPDATE shop_details SET ") + setClause(cols)
                                                  + QStringLiteral(", branchId = COALESCE(?, branchId) WHERE id = ?"),
                                              values);
            if (changedRows == 0)
                throw std::runtime_error("no business record with that id");
        }
    } catch (const std::exception& e) {
        const QString why = sql::describe(e);
        dlog(QStringLiteral("Error saving shop details: ") + why);
        return Failure{why};
    }
    loadShopDetails();
    uploadPendingShopDetailsViaSocket();
    return {};
}

bool ShopDetailsController::upsertShopDetails(const ShopDetails& details)
{
    if (!details.serverId)
        return false;
    const MergeStats stats = RowMerger::merge(mergePlan(), QJsonArray{details.toJson()});
    return stats.failed == 0 && !stats.rolledBack;
}

std::optional<ShopDetails> ShopDetailsController::findByServerId(const QString& serverId) const
{
    try {
        const sql::Row row = sql::queryOne(QStringLiteral("SELECT * FROM shop_details WHERE server_id = ?"), {serverId});
        if (row.isEmpty())
            return std::nullopt;
        return ShopDetails::fromMap(row);
    } catch (const std::exception& e) {
        dlog(QStringLiteral("Error finding shop details by server ID: ") + sql::describe(e));
        return std::nullopt;
    }
}

void ShopDetailsController::downloadShopDetailsFromServer(Done done)
{
    m_sync->pull(std::move(done));
}

void ShopDetailsController::uploadPendingShopDetailsViaSocket(Done done)
{
    m_sync->upload(std::move(done));
    emit syncChanged();
}

bool ShopDetailsController::markShopDetailsAsSynced(const QString& id)
{
    const bool ok = m_sync->uploader()->markSynced(keyValue(id));
    loadShopDetails();
    return ok;
}

void ShopDetailsController::syncWithServer(Done done)
{
    m_sync->run(std::move(done));
}
