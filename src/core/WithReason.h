#pragma once
#include <QString>

// A message followed by the reason it happened: "Database Import Failed: the
// disk is full". One separator whatever the message ends with (some texts
// already end in ": "); an empty reason leaves the message as it is, an empty
// message leaves the reason alone.
QString withReason(const QString& text, const QString& reason);
