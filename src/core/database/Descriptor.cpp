#include "core/database/Descriptor.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>
#include <utility>

Descriptor::Descriptor(const QString& path, int flags)
    : Descriptor(QFile::encodeName(path).constData(), flags)
{
}

Descriptor::Descriptor(const char* path, int flags)
    : m_fd(::open(path, flags | O_CLOEXEC, 0600))
    , m_error(m_fd < 0 ? errno : 0)
{
}

Descriptor::~Descriptor()
{
    close();
}

Descriptor::Descriptor(Descriptor&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
    , m_error(other.m_error)
{
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept
{
    if (this != &other) {
        close();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
    }
    return *this;
}

void Descriptor::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
