#pragma once
#include "core/Controller.h"
#include "sync/EntitySync.h"

#include <functional>
#include <utility>

class SyncUploader;

// A controller whose rows sync through one configured EntitySync: the cycle,
// the state the sync pill shows and the uploader. Its own named download and
// upload methods forward to pull and upload.
class SyncedController : public Controller {
    Q_OBJECT
public:
    using Done = EntitySync::Done;

    void syncWithServer(Done done = {}) { m_sync->run(std::move(done)); }
    SyncState& syncState() { return m_sync->state(); }
    SyncUploader& uploader() { return *m_sync->uploader(); }
    EntitySync& sync() const { return *m_sync; }

protected:
    using Controller::Controller;

    // From the constructor's body, once the config may name the controller's members.
    void startSync(EntitySync::Config config) { m_sync = new EntitySync(std::move(config), this); }
    // A pull-only entity (see EntitySync::pullOnly); reload re-reads its rows after a download.
    void startPullOnly(QString name, UploadPlan uploading, DownloadPlan downloading, MergePlan merge,
                       std::function<Outcome()> reload)
    {
        EntitySync::Config c =
            EntitySync::pullOnly(std::move(name), std::move(uploading), std::move(downloading), std::move(merge));
        c.reload = std::move(reload);
        startSync(std::move(c));
    }
    void pull(Done done = {}) { m_sync->pull(std::move(done)); }
    void upload(Done done = {}) { m_sync->upload(std::move(done)); }

private:
    EntitySync* m_sync = nullptr;
};
