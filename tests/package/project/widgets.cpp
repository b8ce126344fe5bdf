// A library of the project that uses ravelin itself.
#include "ravelin/CGfxIdentifierRegistry.h"

unsigned int clockId()
{
    return CGfxIdentifierRegistry::getInstance(eGfxIdWidget).getIdForName("Home|Clock");
}
