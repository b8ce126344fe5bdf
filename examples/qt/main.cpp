// The climate panel in a window. --quit-after-start loads it and quits once
// the window is shown, for a test run without a display.
#include "ClimateTypes.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    registerClimateTypes();

    QQmlApplicationEngine engine;
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [](QObject* object, const QUrl&) {
            if (object == nullptr)
            {
                QCoreApplication::exit(1);
            }
        },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qml/Main.qml")));
    if (engine.rootObjects().isEmpty())
    {
        return 1;
    }
    if (app.arguments().contains(QStringLiteral("--quit-after-start")))
    {
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }
    return app.exec();
}
