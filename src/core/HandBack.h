#pragma once

#include <functional>

// Work done on another thread hands its answer back to the window's thread
// (the application's) whole: fn runs there, and fn with everything it
// captures is destroyed there right after, whichever thread lets go of the
// queued call last. (A queued lambda is otherwise destroyed by the last
// holder, which may be the thread that queued it.)
void handBack(std::function<void()> fn);
