#pragma once
#include "core/Result.h"
#include "sync/RowMerger.h"
#include "sync/SyncDownloader.h"
#include "sync/SyncState.h"
#include "sync/UploadPlan.h"

#include <QObject>

#include <functional>
#include <optional>

class SyncUploader;

// One entity's sync, configured, never hand-written: its plans plus the one
// cycle every entity runs. The entity's SyncTable gives the plans (PlansOf
// hands them to its controller as uploadPlan, downloadPlan and mergePlan), and
// a SyncedController owns the EntitySync made from the config: its
// syncWithServer runs the cycle, and the controller's own named methods
// forward to run, pull or upload.
//
//   class ProductsController : public SyncedController, public PlansOf<&ProductColumns::productsTable> { ... };
//
//   ProductsController::ProductsController(QObject* parent) : SyncedController(parent)
//   {
//       EntitySync::Config c = ProductColumns::productsTable().syncConfig(
//           QStringLiteral("products"), EntitySync::Cycle::UploadThenPull); // name, cycle and the table's plans
//       c.reload = [this] { return reloadLists(); };                        // then the controller's hooks
//       startSync(std::move(c));
//   }
//
// A pull-only entity takes SyncTable::pullOnly (or EntitySync::pullOnly with
// its PlansOf plans); a few fill the Config themselves from those plans.
//
// A cycle: mark running (SyncState "syncing"), upload and/or pull per Cycle,
// store the download (MergePlan, or a store hook for a single record),
// tell the screens to read again, mark ended ("synced" or "error") and answer
// every caller that waited on it with the same Outcome. A call during a
// running cycle joins it (or is refused, per whenBusy). Every wait is bounded
// by the uploader and downloader, so every caller is answered.
class EntitySync : public QObject {
    Q_OBJECT
public:
    enum class Cycle {
        // The upload starts first, the pull right behind it; the cycle ends
        // with the pull (the upload answers through its own outcome). The pull
        // never overwrites a row still pending, so the order is safe.
        UploadThenPull,
        // Upload and pull together; the cycle ends when both have, ok when both were.
        UploadAndPull,
        PullOnly,
    };
    enum class WhenBusy {
        Join,   // answered by the running cycle; just after one, by its outcome
        Refuse, // answered at once with a failure
    };
    using Done = OutcomeDone;

    struct Config {
        QString name; // in log lines and default failure texts
        Cycle cycle = Cycle::UploadThenPull;
        WhenBusy whenBusy = WhenBusy::Join;
        std::optional<UploadPlan> upload;
        DownloadPlan download;
        // The plan of the moment, where it depends on state (a branch); replaces download.
        std::function<DownloadPlan()> downloadNow;
        // Stores the elements of a list download; unused when store is set.
        MergePlan merge;
        // Stores an accepted download; default: the list merged by `merge`,
        // failing when the merge stopped or rolled back.
        std::function<Outcome(const DownloadResult&)> store;
        // The reason given for a download the server or network refused;
        // default: "Error downloading <name>: <why>".
        std::function<QString(const DownloadResult&)> refused;
        // The reason given when the default store kept nothing (or stopped).
        QString notStored;
        // Tells the controller's screens to read the table again after an
        // accepted download; its outcome is kept in the owning Controller's
        // reload state.
        std::function<Outcome()> reload;
        // When set, a list download is merged in batches between the window's
        // turns, each batch in its own transaction; the rowids each batch
        // touched come here (the screens read those rows again in place) and
        // reload is not run.
        std::function<void(const QList<qint64>& rowids)> onBatch;
        // Checked before a cycle; its failure answers the caller at once.
        std::function<Outcome()> ready;
        // Whether the cycle shows in a SyncState (the sync pill); pull-only
        // entities usually only expose isRunning.
        bool showsState = true;
    };

    // An entity whose sync is a pull (a second one while it runs is refused)
    // and whose uploads start from its writes.
    static Config pullOnly(QString name, UploadPlan upload, DownloadPlan download, MergePlan merge = {});

    explicit EntitySync(Config config, QObject* parent = nullptr);
    ~EntitySync() override;

    // One cycle (see Cycle); done runs later, or at once when refused.
    void run(Done done = {});
    // A lone pull outside any cycle: download, store, reload. With a plan, that
    // plan instead of the configured one.
    void pull(Done done = {}, std::optional<DownloadPlan> plan = std::nullopt);
    // Requests the upload (one run in flight; see SyncUploader).
    void upload(Done done = {});

    bool isRunning() const { return m_running; }
    SyncState& state() { return m_state; }
    const SyncState& state() const { return m_state; }
    SyncUploader* uploader() const { return m_uploader; }
    const Config& config() const { return m_config; }

signals:
    void started();
    // After a cycle ended and its waiters were answered.
    void finished(const Outcome& outcome);
    // isRunning changed.
    void runningChanged();

private:
    void end(const Outcome& outcome);
    // True, with done told why, while nothing may be written into the file.
    bool refusedWhileHalted(const Done& done) const;
    Outcome storeDownload(const DownloadResult& r) const;
    void mergeInBatches(const DownloadResult& r, Done done);
    Outcome mergeOutcome(const MergeStats& s) const;

    Config m_config;
    SyncState m_state;
    SyncUploader* m_uploader = nullptr;
    bool m_running = false;
    QList<Done> m_waiters;
    Outcome m_last;
};
