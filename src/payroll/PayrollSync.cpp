/*
 * Settles the local id of a downloaded element and filters deleted elements out before a merge.
 */
#include "payroll/PayrollSync.h"

#include "core/Fields.h"
#include "core/Ids.h"

#include <QJsonArray>

namespace PayrollSync {

qint64 localId(const QJsonObject& element)
{
    // Both 12 and "12" give 12. Anything else gets a newly generated id, so asking twice for such
    // an element gives two different ids.
    const QJsonValue id = element.value(QStringLiteral("id"));
    if (const auto n = Fields::jsonInteger(id))
        return *n;
    if (id.isString())
        if (const auto n = Fields::strictInt(id.toString()))
            return *n;
    return UniqueIdGenerator::generate();
}

std::function<Outcome(const DownloadResult&)> droppingDeletedNumbers(MergePlan plan)
{
    // The plan is captured by value because the hook may run after the caller's copy is gone.
    return [plan](const DownloadResult& r) -> Outcome {
        QJsonArray kept;
        for (const QJsonValue& v : r.data.toArray()) {
            const QJsonValue deleted = v.toObject().value(plan.deletedKey);
            // Elements that are not objects are dropped too; the text "1" passes through to the
            // merge.
            if (v.isObject() && !(deleted.isDouble() && deleted.toDouble() == 1.0))
                kept.append(v);
        }
        const MergeStats s = RowMerger::merge(plan, kept);
        if (s.rolledBack || s.stopped)
            return Failure{QStringLiteral("Error processing downloaded ") + plan.name + QStringLiteral(" rows")};
        return {};
    };
}

} // namespace PayrollSync
