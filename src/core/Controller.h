#pragma once
#include "core/Result.h"

#include <QObject>

// Base of the long-lived controllers kept in the Registry. onInit is the start
// hook: it runs once, when the registry first stores (or lazily builds) the
// instance; onClose runs when the registry removes it.
class Controller : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void onInit() {}
    virtual void onClose() {}
    // The database under the controller was replaced or emptied: re-read what
    // it holds so that no screen keeps showing rows that are gone.
    virtual void reloadFromDatabase() {}

    // Why the last re-read of the controller's rows failed; empty once one
    // worked. Screens show it (the rows they list may be stale).
    const QString& reloadFailure() const { return m_reloadFailure; }
    // Keeps a re-read's outcome in that state.
    void keepReload(const Outcome& outcome)
    {
        const QString why = outcome ? QString() : outcome.error();
        if (why == m_reloadFailure)
            return;
        m_reloadFailure = why;
        emit reloadFailureChanged(why);
    }

signals:
    void reloadFailureChanged(const QString& why);

private:
    QString m_reloadFailure;
};
