// The version of the ravelin release the tools belong to, as its build
// declares it ("0.1.0"), for their --version. The same text as the library's
// package version, so that a report can name both alike.
#ifndef GFXDESIGN_TOOLVERSION_H
#define GFXDESIGN_TOOLVERSION_H

namespace gfxidgen
{

// A text in constant storage.
const char* getToolVersion();

} // namespace gfxidgen

#endif
