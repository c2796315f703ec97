#include "core/database/PacedSync.h"

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <thread>

namespace PacedSync {
namespace {

// A piece small enough that a commit behind it waits a moment at most.
constexpr off_t kPieceBytes = 256 * 1024;
// A commit is short; a paced sync never waits for one longer than this.
constexpr auto kLongestWait = std::chrono::seconds(2);

std::atomic_int g_committing{0};
thread_local int t_committing = 0;
std::atomic<long long> g_pieces{0};
std::atomic<long long> g_syncs{0};

// A commit under way on another thread: this thread's own is its to finish.
void waitForCommits()
{
    const auto until = std::chrono::steady_clock::now() + kLongestWait;
    while (g_committing.load() - t_committing > 0 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

} // namespace

void wrote(Pieces& pieces, long long offset, int amount)
{
    if (amount <= 0)
        return;
    for (off_t piece = offset / kPieceBytes; piece <= (offset + amount - 1) / kPieceBytes; ++piece)
        pieces.written.insert(piece);
}

void writeOut(Pieces& pieces, int descriptor)
{
    for (const off_t piece : pieces.written) {
        waitForCommits();
        ::sync_file_range(descriptor, piece * kPieceBytes, kPieceBytes,
                          SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        ++g_pieces;
    }
    pieces.written.clear();
    waitForCommits();
    ++g_syncs;
}

Committing::Committing()
{
    ++t_committing;
    ++g_committing;
}

Committing::~Committing()
{
    --g_committing;
    --t_committing;
}

Counts counts()
{
    return {g_pieces.load(), g_syncs.load()};
}

} // namespace PacedSync
