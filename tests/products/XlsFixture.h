#pragma once
// Writes a minimal Excel 97 (.xls, BIFF8) workbook for the import tests: one
// Workbook stream in a compound file, globals with a shared string table, and
// one sheet per entry. Cells are text (shared strings), whole numbers (RK) or
// reals (NUMBER); a cell with a number format (14 for a date) gets a cell
// format of its own.
#include "TestEnv.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <QtEndian>

#include <cstring>

namespace xls {

struct Cell {
    int row; // from 0
    int col;
    QVariant value;
    int numFmt = 0; // a built-in number format, 0 for General
};
struct Sheet {
    QString name;
    QList<Cell> cells;
};

namespace detail {
inline void u16(QByteArray& b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); }
inline void u32(QByteArray& b, quint32 v) { u16(b, quint16(v & 0xffff)); u16(b, quint16(v >> 16)); }
inline void record(QByteArray& out, quint16 type, const QByteArray& body)
{
    u16(out, type);
    u16(out, quint16(body.size()));
    out.append(body);
}
inline QByteArray bof(quint16 kind)
{
    QByteArray b;
    u16(b, 0x0600);
    u16(b, kind);
    u16(b, 0x0DBB);
    u16(b, 0x07CC);
    u32(b, 0);
    u32(b, 6);
    return b;
}
} // namespace detail

inline QByteArray workbookStream(const QList<Sheet>& sheets)
{
    using namespace detail;
    QStringList strings;
    for (const Sheet& s : sheets)
        for (const Cell& c : s.cells)
            if (c.value.typeId() == QMetaType::QString && !strings.contains(c.value.toString()))
                strings << c.value.toString();

    QByteArray globals;
    record(globals, 0x0809, bof(0x0005));
    QByteArray cp;
    u16(cp, 0x04B0);
    record(globals, 0x0042, cp);
    QList<int> numFmts{0}; // cell format 15 + i shows numbers with numFmts[i]
    for (const Sheet& s : sheets)
        for (const Cell& c : s.cells)
            if (!numFmts.contains(c.numFmt))
                numFmts << c.numFmt;
    for (int i = 0; i < 15 + numFmts.size(); ++i) { // style formats, then cell formats
        QByteArray xf(20, '\0');
        if (i >= 15)
            qToLittleEndian(quint16(numFmts.at(i - 15)), xf.data() + 2);
        xf[4] = i < 15 ? char(0xF5) : char(0x01);
        xf[5] = i < 15 ? char(0xFF) : char(0x00);
        record(globals, 0x00E0, xf);
    }
    QList<int> sheetPosFields;
    for (const Sheet& s : sheets) {
        QByteArray b;
        sheetPosFields << globals.size() + 4;
        u32(b, 0); // patched below
        u16(b, 0);
        b.append(char(s.name.size())).append(char(0));
        b.append(s.name.toLatin1());
        record(globals, 0x0085, b);
    }
    QByteArray sst;
    u32(sst, quint32(strings.size()));
    u32(sst, quint32(strings.size()));
    for (const QString& s : strings) {
        u16(sst, quint16(s.size()));
        sst.append(char(1)); // UTF-16LE
        for (QChar ch : s)
            u16(sst, ch.unicode());
    }
    record(globals, 0x00FC, sst);
    record(globals, 0x000A, {});

    QByteArray stream = globals;
    for (int i = 0; i < sheets.size(); ++i) {
        const quint32 pos = quint32(stream.size());
        qToLittleEndian(pos, stream.data() + sheetPosFields.at(i));
        int rows = 0;
        int cols = 0;
        for (const Cell& c : sheets.at(i).cells) {
            rows = qMax(rows, c.row + 1);
            cols = qMax(cols, c.col + 1);
        }
        record(stream, 0x0809, bof(0x0010));
        QByteArray dim;
        u32(dim, 0);
        u32(dim, quint32(rows));
        u16(dim, 0);
        u16(dim, quint16(cols));
        u16(dim, 0);
        record(stream, 0x0200, dim);
        for (const Cell& c : sheets.at(i).cells) {
            QByteArray b;
            u16(b, quint16(c.row));
            u16(b, quint16(c.col));
            u16(b, quint16(15 + numFmts.indexOf(c.numFmt)));
            if (c.value.typeId() == QMetaType::QString) {
                u32(b, quint32(strings.indexOf(c.value.toString())));
                record(stream, 0x00FD, b);
            } else if (c.value.typeId() == QMetaType::Int) {
                u32(b, (quint32(c.value.toInt()) << 2) | 2); // RK: integer
                record(stream, 0x027E, b);
            } else {
                const double d = c.value.toDouble();
                char raw[8];
                std::memcpy(raw, &d, 8);
                b.append(raw, 8);
                record(stream, 0x0203, b);
            }
        }
        record(stream, 0x000A, {});
    }
    return stream;
}

// The stream inside a version 3 compound file: header, one FAT sector, one
// directory sector, then the stream (at least 4096 bytes, so no mini stream).
inline bool write(const QString& path, const QList<Sheet>& sheets)
{
    using namespace detail;
    QByteArray stream = workbookStream(sheets);
    const quint32 streamSize = quint32(qMax<qsizetype>(stream.size(), 4096));
    stream.append(QByteArray(int(streamSize - stream.size()), '\0'));
    stream.append(QByteArray(int((512 - stream.size() % 512) % 512), '\0'));
    const quint32 streamSectors = quint32(stream.size() / 512);

    QByteArray header;
    header.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.append(QByteArray(16, '\0'));
    u16(header, 0x003E);
    u16(header, 0x0003);
    u16(header, 0xFFFE);
    u16(header, 9);
    u16(header, 6);
    header.append(QByteArray(6, '\0'));
    u32(header, 0);          // directory sectors (v3: 0)
    u32(header, 1);          // FAT sectors
    u32(header, 1);          // first directory sector
    u32(header, 0);
    u32(header, 0x1000);     // mini stream cut-off
    u32(header, 0xFFFFFFFE); // no mini FAT
    u32(header, 0);
    u32(header, 0xFFFFFFFE); // no DIFAT sectors
    u32(header, 0);
    u32(header, 0); // DIFAT[0]: the FAT is sector 0
    for (int i = 1; i < 109; ++i)
        u32(header, 0xFFFFFFFF);

    QByteArray fat;
    u32(fat, 0xFFFFFFFD); // sector 0: FAT
    u32(fat, 0xFFFFFFFE); // sector 1: directory
    for (quint32 s = 0; s < streamSectors; ++s)
        u32(fat, s + 1 < streamSectors ? 2 + s + 1 : 0xFFFFFFFE);
    while (fat.size() < 512)
        u32(fat, 0xFFFFFFFF);

    const auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
        QByteArray e(128, '\0');
        for (int i = 0; i < name.size(); ++i)
            qToLittleEndian(quint16(name.at(i).unicode()), e.data() + 2 * i);
        qToLittleEndian(quint16(name.isEmpty() ? 0 : 2 * (name.size() + 1)), e.data() + 0x40);
        e[0x42] = char(type);
        e[0x43] = char(1); // black
        qToLittleEndian(quint32(0xFFFFFFFF), e.data() + 0x44);
        qToLittleEndian(quint32(0xFFFFFFFF), e.data() + 0x48);
        qToLittleEndian(child, e.data() + 0x4C);
        qToLittleEndian(start, e.data() + 0x74);
        qToLittleEndian(size, e.data() + 0x78);
        return e;
    };
    QByteArray dir;
    dir.append(entry(QStringLiteral("Root Entry"), 5, 1, 0xFFFFFFFE, 0));
    dir.append(entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, streamSize));
    dir.append(entry(QString(), 0, 0xFFFFFFFF, 0, 0));
    dir.append(entry(QString(), 0, 0xFFFFFFFF, 0, 0));

    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(header);
    f.write(fat);
    f.write(dir);
    f.write(stream);
    return true;
}

// Puts a shell script in the place of the .xls reader process, for this test.
inline bool standInReader(const QByteArray& script)
{
    const QString dir = QDir(TestEnv::dir()).filePath(QStringLiteral("helpers"));
    QDir().mkpath(dir);
    QFile f(QDir(dir).filePath(QStringLiteral("diru-xls-reader")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write("#!/bin/sh\n" + script + "\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    qputenv("DIRUDIREVU_HELPERS", QFile::encodeName(dir));
    return true;
}

} // namespace xls
