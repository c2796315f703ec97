#pragma once
#include "core/database/OfflineDB.h"

#include <QRegularExpression>
#include <QStringList>

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

// Notes the statements on the window's connection that stepped through a
// sales table from end to end, while it lives.
class FullScans {
public:
    FullScans() { sqlite3_trace_v2(OfflineDB::handle().getHandle(), SQLITE_TRACE_PROFILE, &FullScans::traced, this); }
    ~FullScans() { sqlite3_trace_v2(OfflineDB::handle().getHandle(), 0, nullptr, nullptr); }
    FullScans(const FullScans&) = delete;
    FullScans& operator=(const FullScans&) = delete;

    // The statements seen, as their text.
    QStringList scanned() const { return m_scanned; }

private:
    static int traced(unsigned, void* self, void* statement, void*)
    {
        auto* st = static_cast<sqlite3_stmt*>(statement);
        if (sqlite3_stmt_status(st, SQLITE_STMTSTATUS_FULLSCAN_STEP, 1) == 0)
            return 0;
        static const QRegularExpression salesTable(QStringLiteral("\\bsales(_details|_return|_return_details)?\\b"));
        const QString text = QString::fromUtf8(sqlite3_sql(st));
        if (salesTable.match(text).hasMatch())
            static_cast<FullScans*>(self)->m_scanned << text;
        return 0;
    }

    QStringList m_scanned;
};
