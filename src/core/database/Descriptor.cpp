#include "core/database/Descriptor.h"

#include <QFile>

#include <cerrno>
#include <unistd.h>
#include <utility>
#include <vector>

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

bool readFully(int fd, void* into, long long amount, long long offset)
{
    auto* bytes = static_cast<char*>(into);
    while (amount > 0) {
        const ssize_t n = ::pread(fd, bytes, size_t(amount), off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        amount -= n;
        offset += n;
    }
    return true;
}

int writeFully(int fd, const void* data, long long amount, long long offset)
{
    const auto* bytes = static_cast<const char*>(data);
    while (amount > 0) {
        const ssize_t n = ::pwrite(fd, bytes, size_t(amount), off_t(offset));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes += n;
        amount -= n;
        offset += n;
    }
    return 0;
}

int copyAll(int from, int to, Writer write)
{
    constexpr long long kPiece = 1 << 20;
    std::vector<char> piece(static_cast<size_t>(kPiece));
    for (long long at = 0;;) {
        const ssize_t n = ::pread(from, piece.data(), piece.size(), off_t(at));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        if (const int error = write(to, piece.data(), n, at))
            return error;
        at += n;
    }
}
