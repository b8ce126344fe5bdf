// Uses the shipped library: its identifier table is whatever design the
// package was built from, so this only checks that every part is there.
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/CHmiAxisAlignedBoundingBox.h"
#include "ravelin/GfxIdentifiers.h"
#include "ravelin/HmiMathStreams.h"

#include <cstdio>
#include <cstring>
#include <iostream>

int main()
{
    const unsigned int count = GfxIdentifiers::getStaticParameterIdCount();
    if (count < 2)
    {
        std::printf("consumer_shipped: the table holds no design entry\n");
        return 1;
    }

    // The last entry's name, looked up in its type's registry, is its index.
    const unsigned int last = count - 1;
    const char* const entry = GfxIdentifiers::getStaticParameterString(last);
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        const char* const prefix = CGfxIdentifierRegistry::s_typePrefixes[type];
        const std::size_t length = std::strlen(prefix);
        if (std::strncmp(entry, prefix, length) == 0 && entry[length] == '_')
        {
            CGfxIdentifierRegistry& registry =
                CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(type));
            const unsigned int id = registry.getIdForName(entry + length + 1);
            std::printf("consumer_shipped: %u static names; \"%s\" has id %u\n", count, entry, id);

            const CHmiAxisAlignedBoundingBox box(glm::vec3(0.0f), glm::vec3(1.0f, 2.0f, 3.0f));
            std::cout << "consumer_shipped: box " << box << "\n";
            return id == last ? 0 : 1;
        }
    }
    std::printf("consumer_shipped: \"%s\" has no type prefix\n", entry);
    return 1;
}
