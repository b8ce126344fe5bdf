#include "BenchObservers.h"

#include "IGfxDataObserver.h"

namespace
{

class CCountingObserver final : public IGfxDataObserver
{
public:
    void onDataChanged() override { ++m_calls; }
    std::uint64_t m_calls = 0;
    char m_padding[48] = {};
};

} // namespace

namespace benchobservers
{

IGfxDataObserver* newCountingObserver()
{
    return new CCountingObserver();
}

std::uint64_t callsOf(const IGfxDataObserver* observer)
{
    return static_cast<const CCountingObserver*>(observer)->m_calls;
}

} // namespace benchobservers
