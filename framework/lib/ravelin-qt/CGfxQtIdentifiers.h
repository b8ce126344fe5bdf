// Identifier lookups for QML: a QObject whose invokables answer the ids of
// names and the names of ids of the registries (CGfxIdentifierRegistry), for
// registration as a QML singleton by the application, for instance
//     qmlRegisterSingletonType<CGfxQtIdentifiers>("Hmi", 1, 0, "GfxIds",
//         [](QQmlEngine*, QJSEngine*) -> QObject* { return new CGfxQtIdentifiers; });
// and in QML: GfxIds.idForName("eGfxIdWidget", "Main|Title").
//
// Id mapping: an id is unsigned 32-bit and INVALID_GFXID (0xFFFFFFFF) is past
// a QML int, so ids cross to QML as qint64 (a JavaScript number, exact for
// every 32-bit value) and INVALID_GFXID as -1 (invalidId): `id < 0` tests for
// no id, and an id that went through a QML int keeps its meaning. Back from
// QML, anything below 0 or above 0xFFFFFFFE is INVALID_GFXID.
// A type is named by its EGfxIdentifierType enumerator ("eGfxIdWidget"), as
// the design data prefix it; an unknown type answers no id.
//
// Ownership: the object holds nothing; the registries it asks live to the end
// of the process. Names are taken and given as UTF-8.
// Threads: the registries' rule holds: ask on the thread that uses them.
#ifndef RAVELIN_QT_CGFXQTIDENTIFIERS_H
#define RAVELIN_QT_CGFXQTIDENTIFIERS_H

#include <QObject>
#include <QString>

class CGfxQtIdentifiers : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 invalidId READ invalidId CONSTANT)

public:
    explicit CGfxQtIdentifiers(QObject* parent = nullptr);

    // -1: INVALID_GFXID as QML sees it.
    [[nodiscard]] static qint64 invalidId() noexcept { return -1; }

    // The name's id in the type's registry (getIdForName: nothing is
    // created), or -1.
    Q_INVOKABLE qint64 idForName(const QString& type, const QString& name) const;
    // The stored name of the id, or an empty text for an unknown id or type
    // (no report).
    Q_INVOKABLE QString nameForId(const QString& type, qint64 id) const;

    // The EGfxIdentifierType of an enumerator's name, or -1.
    [[nodiscard]] static int typeForName(const QString& type) noexcept;
    [[nodiscard]] static qint64 toQmlId(unsigned int id) noexcept;
    [[nodiscard]] static unsigned int fromQmlId(qint64 id) noexcept;
};

#endif
