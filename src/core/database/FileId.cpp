#include "core/database/FileId.h"

#include <QFile>

#include <sys/stat.h>

namespace {
FileId idOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino};
}
} // namespace

std::optional<FileId> FileId::of(const QString& path)
{
    return of(QFile::encodeName(path).constData());
}

std::optional<FileId> FileId::of(const char* path)
{
    struct stat st {};
    if (!path || ::stat(path, &st) != 0)
        return std::nullopt;
    return idOf(st);
}

std::optional<FileId> FileId::ofDescriptor(int descriptor)
{
    struct stat st {};
    if (descriptor < 0 || ::fstat(descriptor, &st) != 0)
        return std::nullopt;
    return idOf(st);
}
