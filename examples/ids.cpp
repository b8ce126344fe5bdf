// Identifiers: the registry of one type, the static id of a name from the
// design data, a dynamic id for a name first met at run time, and back.
#include "ravelin/CGfxIdentifierRegistry.h"

#include <cstdio>

int main()
{
    // One registry per identifier type, made on first use and kept for the
    // life of the process.
    CGfxIdentifierRegistry& widgets = CGfxIdentifierRegistry::getInstance(eGfxIdWidget);

    // A name the design data hold (the table entry after "eGfxIdWidget_") has a
    // static id: the index of its entry, fixed when the library was built.
    const char* const designed = "ADAS|Full Screen|Card|Button";
    const unsigned int staticId = widgets.getIdForName(designed);
    if (staticId == CGfxIdentifierRegistry::INVALID_GFXID)
    {
        std::printf("\"%s\" is not in the design data of this build\n", designed);
    }
    else
    {
        std::printf("static id of \"%s\": %u\n", designed, staticId);
    }

    // A name met only at run time gets the next dynamic id, from 10,000,000 up,
    // and keeps it: asking again gives the same id.
    const char* const created = "Popup|Made At Run Time";
    const unsigned int dynamicId = widgets.getOrCreateId(created);
    std::printf("dynamic id of \"%s\": %u\n", created, dynamicId);

    // Either id gives back the registry's stored name, valid for as long as the
    // process runs.
    std::printf("name of %u: \"%s\"\n", dynamicId, widgets.getRegisteredName(dynamicId));

    // getIdForName only looks: it never hands out an id.
    const bool unknownHasNoId =
        widgets.getIdForName("Never Seen") == CGfxIdentifierRegistry::INVALID_GFXID;

    const bool kept = widgets.getOrCreateId(created) == dynamicId;
    return dynamicId >= 10000000u && kept && unknownHasNoId ? 0 : 1;
}
