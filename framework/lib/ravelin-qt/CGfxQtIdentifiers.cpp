#include "ravelin-qt/CGfxQtIdentifiers.h"

#include "ravelin/CGfxIdentifierRegistry.h"

#include <QByteArray>

CGfxQtIdentifiers::CGfxQtIdentifiers(QObject* parent) : QObject(parent) {}

qint64 CGfxQtIdentifiers::idForName(const QString& type, const QString& name) const
{
    const int index = typeForName(type);
    if (index < 0)
    {
        return invalidId();
    }
    const QByteArray utf8 = name.toUtf8();
    return toQmlId(CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(index))
                       .getIdForName(utf8.constData()));
}

QString CGfxQtIdentifiers::nameForId(const QString& type, qint64 id) const
{
    const int index = typeForName(type);
    const unsigned int gfxId = fromQmlId(id);
    if (index < 0 || gfxId == CGfxIdentifierRegistry::INVALID_GFXID)
    {
        return QString();
    }
    const char* name = CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(index))
                           .findRegisteredName(gfxId);
    return name != nullptr ? QString::fromUtf8(name) : QString();
}

int CGfxQtIdentifiers::typeForName(const QString& type) noexcept
{
    for (unsigned int i = 0; i < eGfxIdTypeCount; ++i)
    {
        if (type == QLatin1String(CGfxIdentifierRegistry::s_typePrefixes[i]))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

qint64 CGfxQtIdentifiers::toQmlId(unsigned int id) noexcept
{
    return id == CGfxIdentifierRegistry::INVALID_GFXID ? invalidId() : static_cast<qint64>(id);
}

unsigned int CGfxQtIdentifiers::fromQmlId(qint64 id) noexcept
{
    if (id < 0 || id >= static_cast<qint64>(CGfxIdentifierRegistry::INVALID_GFXID))
    {
        return CGfxIdentifierRegistry::INVALID_GFXID;
    }
    return static_cast<unsigned int>(id);
}
