#pragma once
#include <QString>

#include <fcntl.h>

// A file descriptor of the process's own, closed with its holder. Never of
// the database file or its index while a connection has them open: closing
// any descriptor of a file lets go of every lock the process holds on it.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(const QString& path, int flags = O_RDONLY);
    explicit Descriptor(const char* path, int flags = O_RDONLY);
    ~Descriptor();
    Descriptor(Descriptor&& other) noexcept;
    Descriptor& operator=(Descriptor&& other) noexcept;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    // The error number of a failed open.
    int error() const { return m_error; }
    void close();

private:
    int m_fd = -1;
    int m_error = 0;
};

// Reads exactly amount bytes at offset: false short of them.
bool readFully(int fd, void* into, long long amount, long long offset);
// Writes them all at offset: 0, or the error number.
int writeFully(int fd, const void* data, long long amount, long long offset);
// from's bytes into to at the same offsets, through write: 0, or the error number.
using Writer = int (*)(int fd, const void* data, long long amount, long long offset);
int copyAll(int from, int to, Writer write = writeFully);
