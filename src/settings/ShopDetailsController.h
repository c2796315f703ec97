#pragma once
#include "core/Result.h"
#include "settings/ShopDetails.h"
#include "settings/ShopSettings.h"
#include "sync/SyncedController.h"

#include <QByteArray>

#include <optional>

// The business record in use (the first row of shop_details) and its sync:
// download of the branch's record (newer copy wins, a pending local record is
// never overwritten) and upload of a pending record on "bussinessSetting".
class ShopDetailsController : public SyncedController {
    Q_OBJECT
public:
    explicit ShopDetailsController(QObject* parent = nullptr);
    ~ShopDetailsController() override;

    // Start hook: load, then a sync (not awaited).
    void onInit() override;
    void reloadFromDatabase() override;

    const std::optional<ShopDetails>& shopDetails() const { return m_details; }
    // The settings in force: the defaults while no record is loaded.
    ShopSettings shopSettingsOrDefault() const;
    // The logo screens and printouts show (empty: none). The business settings
    // screen sets it when a logo is picked, before saving.
    QByteArray logoBytes() const { return m_logo; }
    void setLogoBytes(const QByteArray& bytes);

    // True during a sync and while an upload is in flight.
    bool isSyncing() const;
    // "idle", "syncing", "synced" or "error".
    QString syncStatus() const;

    // Reads the record in use; a record without a logo keeps the logo shown.
    void loadShopDetails();
    // Inserts (no id yet) or updates the record as pending, reloads it and
    // starts the upload after the write commits. A failed write stores
    // nothing and says why.
    Outcome saveShopDetails(const ShopDetails& details);
    // Merges a server copy by server_id: inserted when new, written over a
    // synced row only when newer. True when the merge ran without failure.
    bool upsertShopDetails(const ShopDetails& details);
    // GET /business-setting/by-branchId/<branch>, merge, reload; done gets the outcome.
    void downloadShopDetailsFromServer(Done done = {});
    // Sends the record in use when it is pending; done when the exchange ends.
    void uploadPendingShopDetailsViaSocket(Done done = {});
    // syncWithServer: upload and download under the sync status; returns at
    // once while a sync or an upload runs, done once both have ended.

signals:
    // The record or the logo changed.
    void changed();
    // isSyncing or syncStatus changed.
    void syncChanged();

private:
    std::optional<ShopDetails> m_details;
    QByteArray m_logo;
};
