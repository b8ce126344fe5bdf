// The Quick Test runner of tests/tst_climate.qml, with the panel's types
// registered before any test file loads.
#include "ClimateTypes.h"

#include <QObject>
#include <QtQuickTest>

class CClimateQmlSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { registerClimateTypes(); }
};

QUICK_TEST_MAIN_WITH_SETUP(climate_qml, CClimateQmlSetup)

#include "ClimateQmlTest.moc"
