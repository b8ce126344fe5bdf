#include "ToolVersion.h"

// Set for this source alone (tools/design/CMakeLists.txt), so that a new
// version recompiles one file.
#ifndef GFXDESIGN_VERSION
#error "GFXDESIGN_VERSION must give the project version"
#endif

namespace gfxidgen
{

const char* getToolVersion()
{
    return GFXDESIGN_VERSION;
}

} // namespace gfxidgen
