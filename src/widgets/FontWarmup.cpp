/*
 * Loads fonts on the application's event loop in short turns, each queuing the next, so that input
 * and painting can run between them.
 */
#include "widgets/FontWarmup.h"

#include "core/FirstFrame.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFont>
#include <QFontMetrics>
#include <QTimer>

#include <array>

namespace FontWarmup {
namespace {

constexpr std::array kSizes{14, 12, 13, 16, 18, 20, 10, 11, 15, 17, 22, 24};
constexpr std::array kWeights{QFont::Normal, QFont::Medium, QFont::DemiBold, QFont::Bold};
constexpr int kTurnMs = 6; // leaves the window most of a frame

void loadFrom(size_t next)
{
    QTimer::singleShot(0, QCoreApplication::instance(), [next]() mutable {
        const QDeadlineTimer turn(kTurnMs);
        for (; next < kSizes.size() * kWeights.size() && !turn.hasExpired(); ++next) {
            QFont font;
            // Each size goes through its weights before the next size: next = 5 gives size 5 / 4 =
            // 1 (12 px) and weight 5 % 4 = 1 (Medium).
            font.setPixelSize(kSizes[next / kWeights.size()]);
            font.setWeight(kWeights[next % kWeights.size()]);
            (void)QFontMetrics(font).height(); // loads the font engine
        }
        if (next < kSizes.size() * kWeights.size())
            loadFrom(next);
    });
}

} // namespace

void startOnce()
{
    static bool started = false;
    // Without an application, started stays false, so a later call can still begin the work.
    if (started || !QCoreApplication::instance())
        return;
    started = true;
    FirstFrame::later(QCoreApplication::instance(), [] { loadFrom(0); });
}

} // namespace FontWarmup
