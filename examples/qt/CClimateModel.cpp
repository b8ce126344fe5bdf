/*
 * Stores a changed value before triggering, so that observers notified then read the new one.
 */
#include "CClimateModel.h"

void CClimateModel::setSetpoint(double setpoint)
{
    if (setpoint != m_setpoint)
    {
        m_setpoint = setpoint;
        trigger();
    }
}

void CClimateModel::setFanLevel(int fanLevel)
{
    if (fanLevel != m_fanLevel)
    {
        m_fanLevel = fanLevel;
        trigger();
    }
}
