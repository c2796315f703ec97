#pragma once
#include "KilledChild.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// HOME is a folder of the test's own for as long as this lives (the user's
// documents, Trash and the like with it); then it is what it was.
class PrivateHome {
public:
    PrivateHome()
        : m_home(made())
        , m_before(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_home->path()));
    }
    ~PrivateHome() { qputenv("HOME", m_before); }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    QString path() const { return m_home->path(); }

private:
    // A child that a test kills can't remove its folder: it makes it inside
    // its parent's, which goes when the parent's does.
    static std::unique_ptr<QTemporaryDir> made()
    {
        const QString parent = KilledChild::parentsFolder();
        if (!parent.isEmpty()) {
            auto inParents = std::make_unique<QTemporaryDir>(parent + QStringLiteral("/home-XXXXXX"));
            if (inParents->isValid())
                return inParents;
        }
        return std::make_unique<QTemporaryDir>();
    }

    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_before;
};
