// The climate data the panel shows: plain values that notify their
// observers through CGfxDataObservable. Each setter that changes a value
// triggers once; a caller that changes several in one go freezes the model
// around them, so that its observers hear one change.
//
// Ownership: the model owns its values; observers are the observable's
// (never owned). Threads: one thread at a time, as every observable.
#ifndef CLIMATE_CCLIMATEMODEL_H
#define CLIMATE_CCLIMATEMODEL_H

#include "ravelin/CGfxDataObservable.h"

class CClimateModel : public CGfxDataObservable
{
public:
    [[nodiscard]] double setpoint() const noexcept { return m_setpoint; }
    [[nodiscard]] int fanLevel() const noexcept { return m_fanLevel; }

    void setSetpoint(double setpoint);
    void setFanLevel(int fanLevel);

private:
    double m_setpoint = 21.0;
    int m_fanLevel = 1;
};

#endif
