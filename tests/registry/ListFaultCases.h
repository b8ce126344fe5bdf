// What a table of faulty per-type entry lists expects of the registry: the
// one report each faulty type's construction makes. Defined beside each such
// table (FaultyListsTable.cpp, ZeroListsTable.cpp, ListsWithoutLengthTable.cpp),
// read by RegistryFaultyListsTest.cpp, which runs against each of them.
#ifndef RAVELIN_TESTS_LISTFAULTCASES_H
#define RAVELIN_TESTS_LISTFAULTCASES_H

#include "ravelin/EGfxIdentifierType.h"

namespace listfaults
{

struct SExpectedReport
{
    unsigned int type; // an EGfxIdentifierType; eGfxIdTypeCount ends the list
    const char* expression;
    const char* message;
};

// Every type not named here builds from its list, or by a scan, without a
// report.
extern const SExpectedReport s_expectedReports[];

} // namespace listfaults

#endif
