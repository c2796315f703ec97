#pragma once
#include "core/Result.h"

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// Long file work (a copy, a check) that the user must wait for: it runs on a
// thread of its own while a small modal panel shows how far it is, so the
// window stays live (keys typed meanwhile go to the panel, never to what
// follows it). Cancel, when offered (Escape too), asks the work to stop.
namespace WorkProgress {

// How far the work is: done of total, in the same units (total 0: unknown).
using Report = std::function<void(qint64 done, qint64 total)>;
using Work = std::function<Outcome(const Report& report, const std::atomic_bool& stop)>;

// Runs work and returns what it returned, once it has ended; stopped says
// whether Cancel was asked meanwhile. No cancelText: nothing stops it.
Outcome run(QWidget* parent, const QString& title, const QString& text, const QString& cancelText, const Work& work,
            bool* stopped = nullptr);

} // namespace WorkProgress
