// The climate panel in a window. --quit-after-start loads it and quits once
// the window is shown, for a test run without a display. The QML types come
// with the modules linked (Climate, Ravelin, ClimateApp): nothing is
// registered here.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QTimer>

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);

    QQmlApplicationEngine engine;
    // Where qt_add_qml_module puts the modules' files among the resources;
    // Qt 6.5 and later look there by themselves.
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreated, &app,
        [](QObject* object, const QUrl&) {
            if (object == nullptr)
            {
                QCoreApplication::exit(1);
            }
        },
        Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/ClimateApp/qml/Main.qml")));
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
