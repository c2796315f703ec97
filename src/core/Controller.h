#pragma once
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
};
