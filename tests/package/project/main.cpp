// Looks up one name of the design in the project's own library of ravelin.
#include "ravelin/CGfxIdentifierRegistry.h"

#include <cstdio>

int main()
{
    const unsigned int id =
        CGfxIdentifierRegistry::getInstance(eGfxIdWidget).getIdForName("Radio|Tuner");
    std::printf("check_app: \"Radio|Tuner\" has id %u\n", id);
    return id != CGfxIdentifierRegistry::INVALID_GFXID ? 0 : 1;
}
