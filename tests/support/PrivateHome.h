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
        : m_home(KilledChild::temporaryFolder(QStringLiteral("home")))
        , m_before(qgetenv("HOME"))
    {
        qputenv("HOME", QFile::encodeName(m_home->path()));
    }
    ~PrivateHome() { qputenv("HOME", m_before); }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    QString path() const { return m_home->path(); }

private:
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_before;
};
