#pragma once
#include <QString>

#include <optional>
#include <sys/types.h>

// Which file a name or a descriptor reaches: its device and inode. Two names
// of one file give the same; a file put in another's place gives another.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId&) const = default;
    auto operator<=>(const FileId&) const = default;

    // The file at path now (links followed); none when nothing is there.
    static std::optional<FileId> of(const QString& path);
    static std::optional<FileId> of(const char* path);
    static std::optional<FileId> ofDescriptor(int descriptor);
};
