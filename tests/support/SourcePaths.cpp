/*
 * Returns two folder texts that macros fix at compile time.
 */
#include "SourcePaths.h"

const char* qzSourceDir() { return QZ_SOURCE_DIR_TEXT; }
const char* qzBinaryDir() { return QZ_BINARY_DIR_TEXT; }
