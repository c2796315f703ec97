#pragma once

// The sync dialog's six entries: which controller operation each runs, in
// the order of Sync all.
namespace SyncDialogEntries {
void registerAll();
} // namespace SyncDialogEntries
