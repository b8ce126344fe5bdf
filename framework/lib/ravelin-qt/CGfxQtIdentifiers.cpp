/*
 * Turns names into ids and ids into names for QML by asking the CGfxIdentifierRegistry of the
 * requested type. Both lookups first pass their type argument through acceptedType, which uses
 * typeOf and warns on a refusal, and only then pick a registry by the resulting index. Ids cross
 * the boundary through toQmlId and fromQmlId, so the invalid id is -1 on one side and
 * INVALID_GFXID on the other. No state is kept between calls, and a failed lookup shows only in
 * its return value and, if the logging category is on, in a warning.
 */
#include "ravelin-qt/CGfxQtIdentifiers.h"

#include "ravelin/CGfxIdentifierRegistry.h"

#include <QByteArray>
#include <QLocale>
#include <QLoggingCategory>
#include <QMetaType>

#include <cmath>
#include <iterator>

namespace
{

// The mirror, key by key in the order of EGfxIdentifierType: an enumerator
// added, removed or moved without its key, or a key given another
// enumerator's value, stops the build here.
constexpr CGfxQtIdentifiers::Type s_typeKeys[] = {
    CGfxQtIdentifiers::Widget,
    CGfxQtIdentifiers::WidgetType,
    CGfxQtIdentifiers::Layout,
    CGfxQtIdentifiers::LayoutType,
    CGfxQtIdentifiers::WidgetAnimation,
    CGfxQtIdentifiers::CompositeAnimation,
    CGfxQtIdentifiers::Slot,
    CGfxQtIdentifiers::Script,
    CGfxQtIdentifiers::Trigger,
    CGfxQtIdentifiers::Signal,
    CGfxQtIdentifiers::Parameter,
    CGfxQtIdentifiers::NodeParameter,
    CGfxQtIdentifiers::LayoutGroup,
    CGfxQtIdentifiers::LayoutState,
    CGfxQtIdentifiers::UIComponentAction,
    CGfxQtIdentifiers::ImportDefinition,
    CGfxQtIdentifiers::ParameterValue,
    CGfxQtIdentifiers::LayoutElementTemplate,
    CGfxQtIdentifiers::Curve,
    CGfxQtIdentifiers::TextProperty,
};
// The array takes its size from its list, so this catches a missing or surplus key before the loop
// below indexes it up to eGfxIdTypeCount.
static_assert(std::size(s_typeKeys) == eGfxIdTypeCount,
              "every EGfxIdentifierType enumerator needs its key in CGfxQtIdentifiers::Type");

constexpr bool keysFollowTheEnumerators()
{
    for (unsigned int i = 0; i < eGfxIdTypeCount; ++i)
    {
        // Position and value must agree: Layout stands at index 2, so its value has to be 2.
        if (static_cast<unsigned int>(s_typeKeys[i]) != i)
        {
            return false;
        }
    }
    return true;
}
static_assert(
    keysFollowTheEnumerators(),
    "each key of CGfxQtIdentifiers::Type has the value of its EGfxIdentifierType enumerator");

// Refused types: a programming error, so on by default.
Q_LOGGING_CATEGORY(lcIds, "ravelin.ids")
// Lookups that found nothing: normal at run time, so off until asked for.
Q_LOGGING_CATEGORY(lcUnknown, "ravelin.ids.unknown", QtCriticalMsg)

QString describe(const QVariant& type)
{
    if (!type.isValid())
    {
        return QStringLiteral("undefined");
    }
    if (type.metaType().id() == QMetaType::QString)
    {
        // Quoted, so that the text "undefined" can be told from the value undefined.
        return QLatin1Char('"') + type.toString() + QLatin1Char('"');
    }
    if (type.metaType().id() == QMetaType::Nullptr)
    {
        return QStringLiteral("null");
    }
    const QString text = type.toString();
    // A value that has no text form is reported by the name of its meta-type.
    return text.isEmpty() ? QString::fromLatin1(type.metaType().name()) : text;
}

// As JavaScript writes it: integers in full, other numbers as short as
// they round-trip.
QString describe(double id)
{
    // Below 2^53 a double holds every whole number exactly and the cast to qint64 is in range. NaN
    // fails the first test and infinity the second.
    if (id == std::floor(id) && std::fabs(id) < 0x1p53)
    {
        return QString::number(static_cast<qint64>(id));
    }
    return QString::number(id, 'g', QLocale::FloatingPointShortest);
}

// qCWarning(category) << ... without the macro, whose empty variadic
// argument clang's -Wpedantic refuses before C++20. Callers test that the
// category is on first, to build no message for nothing.
QDebug warningIn(const QLoggingCategory& category)
{
    return QMessageLogger(QT_MESSAGELOG_FILE, QT_MESSAGELOG_LINE, QT_MESSAGELOG_FUNC)
        .warning(category)
        .noquote()
        .nospace();
}

// The type's index, or -1 and a warning.
int acceptedType(const char* function, const QVariant& type)
{
    const int index = CGfxQtIdentifiers::typeOf(type);
    if (index < 0 && lcIds().isWarningEnabled())
    {
        warningIn(lcIds())
            << function << ": refused the id type " << describe(type)
            << " (an Ids key such as Ids.Widget, or an enumerator's name such as \"eGfxIdWidget\"; "
               "a misspelt key is undefined): no id";
    }
    return index;
}

const char* typeName(int index)
{
    // Does no range check: the index has to come from acceptedType and be tested for -1 first.
    return CGfxIdentifierRegistry::s_typePrefixes[index];
}

} // namespace

CGfxQtIdentifiers::CGfxQtIdentifiers(QObject* parent) : QObject(parent) {}

qint64 CGfxQtIdentifiers::idForName(const QVariant& type, const QString& name) const
{
    const int index = acceptedType("idForName", type);
    if (index < 0)
    {
        return invalidId();
    }
    // Kept in a variable because the registry gets a pointer into this buffer.
    const QByteArray utf8 = name.toUtf8();
    const qint64 id =
        toQmlId(CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(index))
                    .getIdForName(utf8.constData()));
    if (id == invalidId() && lcUnknown().isWarningEnabled())
    {
        warningIn(lcUnknown()) << "idForName: no " << typeName(index) << " is named \"" << name
                               << "\": no id";
    }
    return id;
}

QString CGfxQtIdentifiers::nameForId(const QVariant& type, double id) const
{
    const int index = acceptedType("nameForId", type);
    if (index < 0)
    {
        return QString();
    }
    const unsigned int gfxId = fromQmlId(id);
    // A number that cannot be an id, such as -1 or 2.5, gets no name without a registry being
    // asked.
    const char* name =
        gfxId == CGfxIdentifierRegistry::INVALID_GFXID
            ? nullptr
            : CGfxIdentifierRegistry::getInstance(static_cast<EGfxIdentifierType>(index))
                  .findRegisteredName(gfxId);
    if (name == nullptr)
    {
        if (lcUnknown().isWarningEnabled())
        {
            // Shows the number as the caller passed it, since gfxId has already become
            // INVALID_GFXID for a fraction or a negative.
            warningIn(lcUnknown()) << "nameForId: no " << typeName(index) << " has the id "
                                   << describe(id) << ": no name";
        }
        return QString();
    }
    return QString::fromUtf8(name);
}

int CGfxQtIdentifiers::typeOf(const QVariant& type)
{
    const QMetaType metaType = type.metaType();
    // Stays -1 for each meta-type not handled below, so undefined, null and a bool end up refused.
    double value = -1;
    switch (metaType.id())
    {
    case QMetaType::QString:
        return typeForName(type.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        value = type.toDouble();
        break;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        // An unsigned value past the qint64 range turns negative here and is refused by the range
        // test.
        value = static_cast<double>(type.toLongLong());
        break;
    default:
        // A Type handed over from C++ keeps its enumeration's meta-type.
        if (metaType.flags().testFlag(QMetaType::IsEnumeration))
        {
            value = static_cast<double>(type.toLongLong());
        }
    }
    // Written so that NaN fails too.
    if (!(value >= 0 && value < eGfxIdTypeCount) || value != std::floor(value))
    {
        // With 20 types, 2.0 passes as Layout, while 2.5, 20 and -1 end here.
        return -1;
    }
    return static_cast<int>(value);
}

int CGfxQtIdentifiers::typeForName(const QString& type) noexcept
{
    for (unsigned int i = 0; i < eGfxIdTypeCount; ++i)
    {
        // The comparison is exact and case-sensitive.
        if (type == QLatin1String(CGfxIdentifierRegistry::s_typePrefixes[i]))
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

qint64 CGfxQtIdentifiers::toQmlId(unsigned int id) noexcept
{
    // Widening from unsigned keeps large ids positive: 0xFFFFFFFE becomes 4294967294, so only the
    // invalid id is negative.
    return id == CGfxIdentifierRegistry::INVALID_GFXID ? invalidId() : static_cast<qint64>(id);
}

unsigned int CGfxQtIdentifiers::fromQmlId(double id) noexcept
{
    // Written so that NaN fails too.
    if (!(id >= 0 && id < static_cast<double>(CGfxIdentifierRegistry::INVALID_GFXID)) ||
        id != std::floor(id))
    {
        return CGfxIdentifierRegistry::INVALID_GFXID;
    }
    // The range test has to come first, as converting an out-of-range double to unsigned int is
    // undefined behaviour. 4294967294.0 still converts; 4294967295.0 is INVALID_GFXID itself and
    // was turned away above.
    return static_cast<unsigned int>(id);
}
