#pragma once
#include "core/Result.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// The operating system's protected credential store of the signed-in system
// user (the Secret Service on Linux). It keeps the remembered password and the
// sign-in tokens, under names derived from the user's e-mail. Nothing here ever
// falls back to clear text on disk: without a keyring a write simply fails.
//
// Every operation answers later, from the event loop, never inside the call.
class CredentialStore {
public:
    // value is empty when the entry does not exist; error is set when the store
    // could not be asked (no keyring, access denied, ...).
    using ReadDone = std::function<void(const std::optional<QString>& value, const QString& error)>;
    // A failure says why the store could not be asked.
    using WriteDone = OutcomeDone;

    virtual ~CredentialStore() = default;
    virtual void read(const QString& key, ReadDone done) = 0;
    virtual void write(const QString& key, const QString& value, WriteDone done = {}) = 0;
    // Removing an entry that does not exist succeeds.
    virtual void remove(const QString& key, WriteDone done = {}) = 0;

    // The store in use: the system keyring unless another was installed.
    static CredentialStore& instance();
    // Replaces the store in use (tests install a MemoryCredentialStore).
    static void install(std::unique_ptr<CredentialStore> store);

    // Entry names. E-mails are compared without letter case, so the names are too.
    static QString passwordKey(const QString& email);
    static QString tokensKey(const QString& email);
};

// The system keyring through QtKeychain, service "DirudirEVU".
class KeychainCredentialStore : public CredentialStore {
public:
    void read(const QString& key, ReadDone done) override;
    void write(const QString& key, const QString& value, WriteDone done = {}) override;
    void remove(const QString& key, WriteDone done = {}) override;
};

// Entries kept in memory for the life of the object (tests).
class MemoryCredentialStore : public CredentialStore {
public:
    void read(const QString& key, ReadDone done) override;
    void write(const QString& key, const QString& value, WriteDone done = {}) override;
    void remove(const QString& key, WriteDone done = {}) override;

    // false: behave like a computer without a keyring (every call fails).
    bool available = true;
    QHash<QString, QString> entries;
};
