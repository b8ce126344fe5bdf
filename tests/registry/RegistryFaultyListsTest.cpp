// The registry over a table whose per-type entry lists are partly wrong, run
// against each such table (LIST_TABLE names it; the table defines the reports
// it expects, ListFaultCases.h). A type whose list fails is reported at every
// construction and built by a scan; a type whose list is sound is built from
// it without a report. Either way the registry holds what a scan of the
// table finds, and getOrCreateId() gives every static name its static id.
#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include "ListFaultCases.h"
#include "ReportRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

const char* const kConstructionScope = "Ravelin_CGfxIdentifierRegistry_CGfxIdentifierRegistry";

const listfaults::SExpectedReport* expectedReport(unsigned int type)
{
    for (const listfaults::SExpectedReport* r = listfaults::s_expectedReports;
         r->type != eGfxIdTypeCount; ++r)
    {
        if (r->type == type)
            return r;
    }
    return nullptr;
}

bool belongs(const char* entry, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    return std::strlen(entry) > length && std::memcmp(entry, prefix, length) == 0 &&
           entry[length] == '_';
}

// Every entry of the table: an entry of the type has its id and its name,
// the pointer into the table; every other index is no id of the registry,
// nor are the indices a faulty list names past the count. Answers the trace
// line a scan gives.
std::string expectRegistryMatchesAScan(const CGfxIdentifierRegistry& registry, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    unsigned int lowest = 10000000;
    unsigned int highest = 0;
    for (unsigned int index = 0; index < GfxIdentifiers::getStaticParameterIdCount(); ++index)
    {
        const char* entry = GfxIdentifiers::getStaticParameterString(index);
        if (belongs(entry, prefix))
        {
            EXPECT_EQ(registry.findRegisteredName(index), entry + length + 1)
                << prefix << ' ' << index;
            EXPECT_EQ(registry.getIdForName(entry + length + 1), index) << prefix << ' ' << index;
            lowest = std::min(lowest, index);
            highest = std::max(highest, index);
        }
        else
        {
            EXPECT_EQ(registry.findRegisteredName(index), nullptr) << prefix << ' ' << index;
        }
    }
    for (const unsigned int past : {GfxIdentifiers::getStaticParameterIdCount(), 4000000000u})
        EXPECT_EQ(registry.findRegisteredName(past), nullptr) << prefix << ' ' << past;
    return "GfxId registry: " + std::string(prefix) + ' ' + std::to_string(lowest) + " - " +
           std::to_string(highest);
}

void expectReport(const ReportRecorder& recorder, const listfaults::SExpectedReport* expected)
{
    if (expected == nullptr)
    {
        EXPECT_TRUE(recorder.reports.empty());
        return;
    }
    ASSERT_EQ(recorder.reports.size(), 1u);
    const hmiplatform::AssertReport& report = recorder.reports[0];
    EXPECT_EQ(report.expression, expected->expression);
    EXPECT_EQ(report.function, "CGfxIdentifierRegistry");
    EXPECT_FALSE(report.flag);
    EXPECT_EQ(report.message, expected->message);
    EXPECT_EQ(report.trailingArgument, 0);
}

// Twice over every type, and once with a prefix of no type (always scanned):
// each construction reports again.
TEST(LIST_TABLE, AFailingListIsReportedAtEveryConstructionAndTheTypeIsScanned)
{
    ReportRecorder recorder;
    for (int round = 0; round < 2; ++round)
    {
        for (unsigned int type = 0; type <= eGfxIdTypeCount; ++type)
        {
            const char* prefix =
                type < eGfxIdTypeCount ? CGfxIdentifierRegistry::s_typePrefixes[type] : "eGfxId";
            SCOPED_TRACE(prefix);
            recorder.clear();
            const CGfxIdentifierRegistry registry(prefix);
            expectReport(recorder, expectedReport(type));
            const std::string line = expectRegistryMatchesAScan(registry, prefix);
            ASSERT_EQ(recorder.traces.size(), 1u);
            EXPECT_EQ(recorder.traces[0].scope, kConstructionScope);
            EXPECT_EQ(recorder.traces[0].line, line);
        }
    }
}

// getInstance builds through the same check, once per type; afterwards every
// static name gets its static id from getOrCreateId, never a dynamic one.
TEST(LIST_TABLE, EveryInstanceGivesEveryStaticNameItsStaticId)
{
    ReportRecorder recorder;
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        const char* prefix = CGfxIdentifierRegistry::s_typePrefixes[type];
        SCOPED_TRACE(prefix);
        recorder.clear();
        CGfxIdentifierRegistry& registry =
            CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(type));
        expectReport(recorder, expectedReport(type));

        recorder.clear();
        EXPECT_EQ(&CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(type)),
                  &registry);
        for (unsigned int index = 0; index < GfxIdentifiers::getStaticParameterIdCount(); ++index)
        {
            const char* entry = GfxIdentifiers::getStaticParameterString(index);
            if (belongs(entry, prefix))
            {
                EXPECT_EQ(registry.getOrCreateId(entry + std::strlen(prefix) + 1), index);
            }
        }
        EXPECT_EQ(registry.getOrCreateId("no static name"), 10000000u);
        EXPECT_TRUE(recorder.reports.empty());
        EXPECT_EQ(recorder.traces.size(), 0u);
    }
}

} // namespace
