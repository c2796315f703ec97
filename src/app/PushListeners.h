#pragma once

// The sixteen push listeners as data: namespace, events, keys, table, columns
// and the readers and list patches of the areas that own the tables. Added to
// the SyncManager once; start-up opens them after the controllers exist.
namespace PushListeners {
void registerAll();
} // namespace PushListeners
