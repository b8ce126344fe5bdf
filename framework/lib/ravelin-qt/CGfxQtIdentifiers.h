// Identifier lookups for QML: a QObject whose invokables answer the ids of
// names and the names of ids of the registries (CGfxIdentifierRegistry). The
// QML module Ravelin (ravelin::qml) declares it as the singleton Ids:
//     import Ravelin
//     readonly property var fanId: Ids.idForName(Ids.Widget, "Climate|Fan:Button")
// A program without the module may register it by hand instead
// (qmlRegisterSingletonType, docs/integration.md).
//
// Id types: the enumeration Type mirrors EGfxIdentifierType key by key, the
// key being the enumerator without "eGfxId" (Ids.Widget is eGfxIdWidget), so
// that qmllint knows every key and flags a misspelt one. The functions take
// the type as a QVariant because a misspelt key is `undefined` at run time,
// which an enumeration parameter would silently turn into 0, eGfxIdWidget.
// A type is an integral number 0..eGfxIdTypeCount-1 (a Type key), or the
// enumerator's name as text ("eGfxIdWidget", as the design data prefix it)
// for types known only at run time; anything else (undefined, null, another
// number, a bool, an unknown name) is refused: no id, no name, and a warning
// under the logging category "ravelin.ids", which is on.
//
// Id mapping: an id is unsigned 32-bit and INVALID_GFXID (0xFFFFFFFF) is past
// a QML int, so ids cross to QML as qint64 (a JavaScript number, exact for
// every 32-bit value) and INVALID_GFXID as -1 (invalidId): `id < 0` tests for
// no id, and an id that went through a QML int keeps its meaning. Back from
// QML, a number that is not an integer in 0..0xFFFFFFFE is INVALID_GFXID.
//
// Why a lookup found nothing: a name without an id, or an id without a name,
// answers invalidId or an empty text; with the logging category
// "ravelin.ids.unknown" turned on (off by default:
// QT_LOGGING_RULES="ravelin.ids.unknown=true") each such answer is also a
// warning that names the type and the name or id, since a typo in a name is
// the commonest mistake.
//
// Ownership: the object holds nothing; the registries it asks live to the end
// of the process. Names are taken and given as UTF-8. As the QML singleton it
// is made by the QML engine, on the engine's thread (the GUI thread), once
// per engine, and deleted with the engine.
// Threads: the registries' rule holds: no two threads use the registries at
// once. Call it on the thread that uses the registries, in practice the GUI
// thread, which QML's calls are on; C++ code on other threads must not use
// any registry at the same time.
#ifndef RAVELIN_QT_CGFXQTIDENTIFIERS_H
#define RAVELIN_QT_CGFXQTIDENTIFIERS_H

#include "ravelin/EGfxIdentifierType.h"

#include <QObject>
#include <QString>
#include <QVariant>

class CGfxQtIdentifiers : public QObject
{
    Q_OBJECT
    // An int for QML: Qt 6.4's QML tools know no qint64 property.
    Q_PROPERTY(int invalidId READ qmlInvalidId CONSTANT)

public:
    // EGfxIdentifierType, key by key; the build checks that every enumerator
    // has its key, of the same value (CGfxQtIdentifiers.cpp).
    enum Type
    {
        Widget = eGfxIdWidget,
        WidgetType = eGfxIdWidgetType,
        Layout = eGfxIdLayout,
        LayoutType = eGfxIdLayoutType,
        WidgetAnimation = eGfxIdWidgetAnimation,
        CompositeAnimation = eGfxIdCompositeAnimation,
        Slot = eGfxIdSlot,
        Script = eGfxIdScript,
        Trigger = eGfxIdTrigger,
        Signal = eGfxIdSignal,
        Parameter = eGfxIdParameter,
        NodeParameter = eGfxIdNodeParameter,
        LayoutGroup = eGfxIdLayoutGroup,
        LayoutState = eGfxIdLayoutState,
        UIComponentAction = eGfxIdUIComponentAction,
        ImportDefinition = eGfxIdImportDefinition,
        ParameterValue = eGfxIdParameterValue,
        LayoutElementTemplate = eGfxIdLayoutElementTemplate,
        Curve = eGfxIdCurve,
        TextProperty = eGfxIdTextProperty
    };
    Q_ENUM(Type)

    explicit CGfxQtIdentifiers(QObject* parent = nullptr);

    // -1: INVALID_GFXID as QML sees it.
    [[nodiscard]] static qint64 invalidId() noexcept { return -1; }

    // The name's id in the type's registry (getIdForName: nothing is
    // created), or -1; -1 and a warning for a refused type.
    Q_INVOKABLE qint64 idForName(const QVariant& type, const QString& name) const;
    // The stored name of the id, or an empty text for an unknown id (no
    // registry report); an empty text and a warning for a refused type.
    Q_INVOKABLE QString nameForId(const QVariant& type, double id) const;

    // The EGfxIdentifierType of a type as the invokables take it, or -1 for a
    // refused one (silently: the invokables warn).
    [[nodiscard]] static int typeOf(const QVariant& type);
    // The EGfxIdentifierType of an enumerator's name, or -1.
    [[nodiscard]] static int typeForName(const QString& type) noexcept;
    [[nodiscard]] static qint64 toQmlId(unsigned int id) noexcept;
    // An integral number in 0..0xFFFFFFFE, or INVALID_GFXID (fractions, NaN
    // and infinities too).
    [[nodiscard]] static unsigned int fromQmlId(double id) noexcept;

private:
    [[nodiscard]] int qmlInvalidId() const noexcept { return -1; }
};

#endif
