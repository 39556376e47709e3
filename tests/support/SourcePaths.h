#pragma once
// The source and build folders of this build. Their texts are compiled into one support file
// only, so the other test objects do not depend on where the tree was cloned: a clone in
// another folder reuses them from the compiler cache.
const char* qzSourceDir();
const char* qzBinaryDir();
#define QZ_SOURCE_DIR (qzSourceDir())
#define QZ_BINARY_DIR (qzBinaryDir())
