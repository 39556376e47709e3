#pragma once
// For fuzz targets whose inputs build and drop many small objects (XML documents, saves,
// whole games). AddressSanitizer keeps freed memory in a quarantine of 256 MB by default; with
// that much, nearly every allocation lands on a cold page that is faulted in and filled again,
// which cost these targets more than the work an input does (and half a gigabyte per process).
// 32 MB keeps memory freed late in an input poisoned for the rest of it, so a use after free
// is still found. Include this header from the target's own source file only; without
// AddressSanitizer nothing asks for the function. The replay program, which links every
// target into one, defines it once for all of them (driver/ReplayMain.cpp).
#ifndef QZ_FUZZ_REPLAY
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=32"; }
#endif
