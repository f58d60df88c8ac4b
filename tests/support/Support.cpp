// The support library's headers are mostly inline; this keeps the library non-empty.
#include "support/TempDir.h"
