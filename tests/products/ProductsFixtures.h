#pragma once
// The catalogue's tests use the shared sync helpers.
#include "SyncFixtures.h"
