// Linked into every benchmark program: the applications a benchmark makes get the higher
// layers' modules and classes, as in the game (the program's start sets the installer once).
#include "title/TitleModules.h"

namespace {
const bool kTitleModulesUsed = (useTitleModules(), true);
}  // namespace
