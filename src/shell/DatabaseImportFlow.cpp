/*
 * Calling run here returns at once and leaves its argument unused.
 */
#include "shell/DatabaseImportFlow.h"

namespace DatabaseImportFlow {
void run(QWidget*) {}
} // namespace DatabaseImportFlow
