#include "core/database/FileMark.h"

#include "core/database/Descriptor.h"

#include <QList>

#include <sys/stat.h>
#include <unistd.h>

namespace FileMark {
namespace {

// The header's file change counter, big-endian at byte 24.
constexpr off_t kCounterAt = 24;

QByteArray line(const char* key, const QByteArray& value)
{
    return QByteArray(key) + '=' + value + '\n';
}

} // namespace

bool Mark::sameAs(const Mark& now) const
{
    return size == now.size && changedNs == now.changedNs && counter == now.counter;
}

std::optional<Mark> ofDescriptor(int fd, const QString& path)
{
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0)
        return std::nullopt;
    Mark m;
    m.path = path;
    m.file = {st.st_dev, st.st_ino};
    m.size = st.st_size;
    m.changedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    unsigned char counter[4] = {};
    if (st.st_size >= kCounterAt + 4 && ::pread(fd, counter, 4, kCounterAt) == 4)
        m.counter = (quint32(counter[0]) << 24) | (quint32(counter[1]) << 16) | (quint32(counter[2]) << 8) | counter[3];
    return m;
}

std::optional<Mark> ofPath(const QString& path)
{
    const Descriptor file(path);
    return ofDescriptor(file.fd(), path);
}

QByteArray encode(const Mark& m)
{
    return line("path", m.path.toUtf8()) + line("device", QByteArray::number(qulonglong(m.file.device)))
        + line("inode", QByteArray::number(qulonglong(m.file.inode))) + line("size", QByteArray::number(m.size))
        + line("changed", QByteArray::number(m.changedNs)) + line("counter", QByteArray::number(m.counter))
        + line("writing", m.writing ? "1" : "0");
}

std::optional<Mark> decode(const QByteArray& bytes)
{
    Mark m;
    int found = 0;
    for (const QByteArray& l : bytes.split('\n')) {
        const qsizetype eq = l.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = l.left(eq);
        const QByteArray value = l.mid(eq + 1);
        bool ok = true;
        if (key == "path")
            m.path = QString::fromUtf8(value);
        else if (key == "device")
            m.file.device = dev_t(value.toULongLong(&ok));
        else if (key == "inode")
            m.file.inode = ino_t(value.toULongLong(&ok));
        else if (key == "size")
            m.size = value.toLongLong(&ok);
        else if (key == "changed")
            m.changedNs = value.toLongLong(&ok);
        else if (key == "counter")
            m.counter = value.toUInt(&ok);
        else if (key == "writing")
            m.writing = value == "1";
        else
            continue;
        if (!ok)
            return std::nullopt;
        ++found;
    }
    return found == 7 ? std::optional<Mark>(m) : std::nullopt;
}

} // namespace FileMark
