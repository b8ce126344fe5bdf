// Observable data: a data holder derives from CGfxDataObservable and triggers
// after each change; freezing coalesces the triggers of a batch of changes
// into one notification.
#include "ravelin/CGfxDataObservable.h"

#include <cstdio>

namespace
{

class CTemperature : public CGfxDataObservable
{
public:
    void set(int celsius)
    {
        m_celsius = celsius;
        trigger();
    }
    int get() const { return m_celsius; }

private:
    int m_celsius = 20;
};

// The observable holds observers by plain pointer and owns none: an observer
// unregisters itself before it dies.
class CTemperatureLabel final : public IGfxDataObserver
{
public:
    explicit CTemperatureLabel(CTemperature& temperature) : m_temperature(temperature)
    {
        m_temperature.registerListener(this); // notifies at once
    }
    ~CTemperatureLabel() { m_temperature.unregisterListener(this); }
    CTemperatureLabel(const CTemperatureLabel&) = delete;
    CTemperatureLabel& operator=(const CTemperatureLabel&) = delete;

    void onDataChanged() override
    {
        ++m_redraws;
        std::printf("label shows %d C (redraw %d)\n", m_temperature.get(), m_redraws);
    }
    int redraws() const { return m_redraws; }

private:
    CTemperature& m_temperature;
    int m_redraws = 0;
};

} // namespace

int main()
{
    CTemperature temperature;
    CTemperatureLabel label(temperature); // redraw 1

    temperature.set(21); // redraw 2

    // Three changes, one redraw: while frozen a trigger only owes a pass, and
    // the unfreeze that ends the freeze runs it once.
    temperature.freeze();
    temperature.set(22);
    temperature.set(23);
    temperature.set(24);
    temperature.unfreeze(); // redraw 3

    return label.redraws() == 3 ? 0 : 1;
}
