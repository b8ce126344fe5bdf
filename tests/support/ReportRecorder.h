// Records what the library sends to the platform stand-in while it lives:
// assertion reports, console lines, backtrace headers and trace records. The
// destructor puts the stand-in's default receivers back.
#ifndef RAVELIN_TESTS_REPORTRECORDER_H
#define RAVELIN_TESTS_REPORTRECORDER_H

#include "HmiPlatformSeam.h"

#include <string>
#include <vector>

struct TraceRecord
{
    std::string scope;
    std::string line;
};

class ReportRecorder
{
public:
    ReportRecorder()
    {
        hmiplatform::setAssertReceiver(
            [this](const hmiplatform::AssertReport& r) { reports.push_back(r); });
        hmiplatform::setConsoleReceiver(
            [this](const std::string& l) { consoleLines.push_back(l); });
        hmiplatform::setBacktraceReceiver(
            [this](const std::string& h) { backtraces.push_back(h); });
        hmiplatform::setTraceReceiver([this](const char* scope, const std::string& l) {
            traces.push_back({scope, l});
        });
    }
    ~ReportRecorder()
    {
        hmiplatform::setAssertReceiver(nullptr);
        hmiplatform::setConsoleReceiver(nullptr);
        hmiplatform::setBacktraceReceiver(nullptr);
        hmiplatform::setTraceReceiver(nullptr);
    }
    ReportRecorder(const ReportRecorder&) = delete;
    ReportRecorder& operator=(const ReportRecorder&) = delete;

    void clear()
    {
        reports.clear();
        consoleLines.clear();
        backtraces.clear();
        traces.clear();
    }

    std::vector<hmiplatform::AssertReport> reports;
    std::vector<std::string> consoleLines;
    std::vector<std::string> backtraces;
    std::vector<TraceRecord> traces;
};

// Sets a trace scope's level mask for the length of a test and restores it.
class ScopeMaskOverride
{
public:
    ScopeMaskOverride(const char* scopeName, std::uint8_t mask)
        : m_entry(hmiplatform::findScopeEntry(scopeName))
    {
        if (m_entry != nullptr)
        {
            m_saved = m_entry->levelMask;
            m_entry->levelMask = mask;
        }
    }
    ~ScopeMaskOverride()
    {
        if (m_entry != nullptr)
            m_entry->levelMask = m_saved;
    }
    ScopeMaskOverride(const ScopeMaskOverride&) = delete;
    ScopeMaskOverride& operator=(const ScopeMaskOverride&) = delete;

    bool found() const { return m_entry != nullptr; }

private:
    tagZRK_ScopeEntry* m_entry;
    std::uint8_t m_saved = 0;
};

#endif
