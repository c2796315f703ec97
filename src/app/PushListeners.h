#pragma once

// The sixteen push listeners, each configured by the area that owns its table
// beside that table's columns. Added to the SyncManager once; start-up opens
// them after the controllers exist.
namespace PushListeners {
void registerAll();
} // namespace PushListeners
