/*
 * Gives QML a panel type it can instantiate and a lookup singleton that each engine builds for
 * itself on first use.
 */
#include "ClimateTypes.h"

#include "CClimatePanel.h"

#include "ravelin-qt/CGfxQtIdentifiers.h"

#include <QJSEngine>
#include <QQmlEngine>

void registerClimateTypes()
{
    qmlRegisterType<CClimatePanel>("Climate", 1, 0, "ClimatePanel");
    // The engine owns what the factory makes.
    qmlRegisterSingletonType<CGfxQtIdentifiers>(
        "Climate", 1, 0, "GfxIds",
        [](QQmlEngine*, QJSEngine*) -> QObject* { return new CGfxQtIdentifiers; });
}
