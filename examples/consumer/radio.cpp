// Uses the library of ravelin made by this project: its own table from
// design/radio.txt, its own platform services.
#include "CConsumerPlatform.h"

#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include <cstdio>
#include <string>

int main()
{
    // gfxidgen sorts each design file in byte order after entry 0, so the six
    // entries of design/radio.txt have the ids 1 to 6, layouts first.
    CGfxIdentifierRegistry& widgets = CGfxIdentifierRegistry::getInstance(eGfxIdWidget);
    const unsigned int count = GfxIdentifiers::getStaticParameterIdCount();
    const unsigned int title = widgets.getIdForName("Radio|Header:Title");
    const unsigned int name = widgets.getIdForName("Radio|Station:Name");
    std::printf("consumer_radio: %u static names; \"Radio|Header:Title\" has id %u, "
                "\"Radio|Station:Name\" id %u\n",
                count, title, name);

    // The registry's construction traced through this project's platform.
    const std::string expected =
        "[Ravelin_CGfxIdentifierRegistry_CGfxIdentifierRegistry] GfxId registry: eGfxIdWidget 4 - 6";
    bool traced = false;
    for (const std::string& line : CConsumerPlatform::traceLines())
    {
        std::printf("consumer_radio: traced %s\n", line.c_str());
        traced = traced || line == expected;
    }

    return count == 7 && title == 4 && name == 6 && traced ? 0 : 1;
}
