/*
 * Holds the picture source pointer that text layout reads; clear it before destroying the source.
 */
#include "utils/TextImageSource.h"

namespace {
TextImageSource* g_source = nullptr;
}

TextImageSource* TextImageSource::current() { return g_source; }

void TextImageSource::setCurrent(TextImageSource* source) { g_source = source; }
