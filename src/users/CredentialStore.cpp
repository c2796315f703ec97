/*
 * Keeps secrets under names built from an e-mail, either in the system keyring through QtKeychain
 * jobs or in a hash in memory. Callers reach the store through instance(), which creates the
 * keyring one on demand unless install() has put another in place. The result comes to the
 * callback after the call has returned, so whatever the callback uses must still be alive then.
 */
#include "users/CredentialStore.h"

#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("DirudirEVU");
const QString kNoKeyring = QStringLiteral("no protected credential store is available");

std::unique_ptr<CredentialStore>& slot()
{
    static std::unique_ptr<CredentialStore> store;
    return store;
}

// Runs the answer from the event loop, as the keyring does.
void later(std::function<void()> fn)
{
    // A zero timer fires on a later pass of the calling thread's event loop; without a running
    // loop the answer does not come.
    QTimer::singleShot(0, std::move(fn));
}

void answer(const CredentialStore::WriteDone& done, bool ok)
{
    later([done, ok] {
        if (done)
            done(ok ? Outcome() : Outcome(Failure{kNoKeyring}));
    });
}

QString normalised(const QString& email)
{
    // " ABC " and "abc" both become "abc" and so share one entry.
    return email.trimmed().toLower();
}

} // namespace

CredentialStore& CredentialStore::instance()
{
    // This also holds after install() was given a null pointer, so the next call brings the
    // keyring back.
    if (!slot())
        slot() = std::make_unique<KeychainCredentialStore>();
    return *slot();
}

void CredentialStore::install(std::unique_ptr<CredentialStore> store)
{
    // The previous store is destroyed here, so a reference from instance() must not be kept across
    // this call.
    slot() = std::move(store);
}

QString CredentialStore::passwordKey(const QString& email)
{
    return QStringLiteral("password:") + normalised(email);
}

QString CredentialStore::tokensKey(const QString& email)
{
    return QStringLiteral("tokens:") + normalised(email);
}

// --- system keyring ----------------------------------------------------------

void KeychainCredentialStore::read(const QString& key, ReadDone done)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    // The job deletes itself after finishing, which is why nothing here owns it and the callback
    // must not keep the pointer.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* j) {
        if (!done)
            return;
        auto* r = static_cast<QKeychain::ReadPasswordJob*>(j);
        // A missing entry is an answer, not a failure: no value and an empty error. A real failure
        // gets a substitute text when the job has none, because readers recognise it by a
        // non-empty error.
        if (j->error() == QKeychain::NoError)
            done(r->textData(), {});
        else if (j->error() == QKeychain::EntryNotFound)
            done(std::nullopt, {});
        else
            done(std::nullopt, j->errorString().isEmpty() ? kNoKeyring : j->errorString());
    });
    job->start();
}

void KeychainCredentialStore::write(const QString& key, const QString& value, WriteDone done)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* j) {
        if (done)
            done(j->error() == QKeychain::NoError ? Outcome() : Outcome(Failure{j->errorString()}));
    });
    job->start();
}

void KeychainCredentialStore::remove(const QString& key, WriteDone done)
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, [done](QKeychain::Job* j) {
        const bool ok = j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound;
        if (done)
            done(ok ? Outcome() : Outcome(Failure{j->errorString()}));
    });
    job->start();
}

// --- memory ------------------------------------------------------------------

void MemoryCredentialStore::read(const QString& key, ReadDone done)
{
    // The value is taken now, so a write made before the answer arrives does not change it.
    std::optional<QString> value;
    if (available && entries.contains(key))
        value = entries.value(key);
    const QString error = available ? QString() : kNoKeyring;
    later([done, value, error] {
        if (done)
            done(value, error);
    });
}

void MemoryCredentialStore::write(const QString& key, const QString& value, WriteDone done)
{
    if (available)
        entries.insert(key, value);
    answer(done, available);
}

void MemoryCredentialStore::remove(const QString& key, WriteDone done)
{
    if (available)
        entries.remove(key);
    answer(done, available);
}
