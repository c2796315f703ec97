#pragma once

// Loads the text sizes and weights the screens draw with, a few per event-loop
// turn, once the first page is up: loading a font (a fontconfig match per size
// and weight) was a large share of the first opening of a list screen.
namespace FontWarmup {
// From the first call on (later calls do nothing); after the first window has
// been drawn when start-up holds such work.
void startOnce();
} // namespace FontWarmup
