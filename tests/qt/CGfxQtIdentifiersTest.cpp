// Identifier lookups as QML makes them: the id mapping at the edges of the
// 32-bit range, static and dynamic ids, the id types as QML passes them,
// refused types and the warnings, and the enumeration against
// EGfxIdentifierType.
#include "ravelin-qt/CGfxQtIdentifiers.h"

#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include <QLoggingCategory>
#include <QMetaEnum>
#include <QObject>
#include <QRegularExpression>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

// Checks the id lookups offered to QML against the registry and the static name table they answer
// from. Qt Test runs the private slots one after another and calls cleanup() after each. The
// registries reached through getInstance() are shared by the process, so a dynamic id created in
// one test stays there for the next. A warning a test expects is announced with ignoreMessage()
// before the call that causes it, and an announced warning that does not come fails the test.
class CGfxQtIdentifiersTest : public QObject
{
    Q_OBJECT

private slots:
    void idsMapToQmlNumbers();
    void lookupsAnswerTheRegistry();
    void unknownNamesAndTypesAnswerNoId();
    void typesAsQmlPassesThem();
    void theEnumerationMirrorsTheTypes();
    void unknownNamesWarnOnlyWhenAsked();

    // Runs after a failed test too, so the logging rule that the last test switches on cannot leak
    // into another one.
    void cleanup() { QLoggingCategory::setFilterRules(QString()); }
};

void CGfxQtIdentifiersTest::idsMapToQmlNumbers()
{
    struct Case
    {
        unsigned int gfxId;
        qint64 qmlId;
    };
    // Each row is checked in both directions. Ids from 0x80000000 up must stay positive, which a
    // 32-bit signed number could not do; only 0xFFFFFFFF becomes -1.
    const Case both[] = {{0u, 0},
                         {1u, 1},
                         {10000000u, 10000000},
                         {0x7FFFFFFFu, 0x7FFFFFFF},
                         {0x80000000u, 0x80000000LL},
                         {0xFFFFFFFEu, 0xFFFFFFFELL},
                         {0xFFFFFFFFu, -1}};
    for (const Case& c : both)
    {
        QCOMPARE(CGfxQtIdentifiers::toQmlId(c.gfxId), c.qmlId);
        QCOMPARE(CGfxQtIdentifiers::fromQmlId(c.qmlId), c.gfxId);
    }
    // Whatever else QML passes back is no id: a 32-bit wrap or a truncation
    // would make some of these a real id.
    const double none[] = {-2,
                           -0x80000000LL,
                           0xFFFFFFFFLL,
                           0x100000000LL,
                           0x100000002LL,
                           2.5,
                           -0.5,
                           0xFFFFFFFE + 0.5,
                           1e300,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::nan("")};
    for (double id : none)
    {
        // Cut to 32 bits, 0x100000002 would become 2, and so would 2.5 if its fraction were
        // dropped; both have to give the invalid id instead.
        QCOMPARE(CGfxQtIdentifiers::fromQmlId(id), CGfxIdentifierRegistry::INVALID_GFXID);
    }
    CGfxQtIdentifiers ids;
    // Read by property name, as QML reaches it, and then compared with the static function, so the
    // two cannot drift apart.
    QCOMPARE(ids.property("invalidId").toLongLong(), -1);
    QCOMPARE(ids.property("invalidId").toLongLong(), CGfxQtIdentifiers::invalidId());
}

void CGfxQtIdentifiersTest::lookupsAnswerTheRegistry()
{
    CGfxQtIdentifiers ids;
    // A static widget name of the reference table.
    const char* prefix = "eGfxIdWidget_";
    const char* entry = nullptr;
    // Starts at 1 because entry 0 belongs to no type.
    unsigned int index = 1;
    for (; index < GfxIdentifiers::getStaticParameterIdCount(); ++index)
    {
        entry = GfxIdentifiers::getStaticParameterString(index);
        // The underscore at the end of the prefix keeps a type whose name merely begins with
        // eGfxIdWidget from matching.
        if (std::strncmp(entry, prefix, std::strlen(prefix)) == 0)
        {
            break;
        }
    }
    // If no entry matched, index has reached the count and the test stops here, before it uses the
    // last entry looked at.
    QVERIFY(index < GfxIdentifiers::getStaticParameterIdCount());
    const QString name = QString::fromUtf8(entry + std::strlen(prefix));
    // The position in the static table is itself the id, and the name is what follows the prefix.
    QCOMPARE(ids.idForName("eGfxIdWidget", name), qint64(index));
    QCOMPARE(ids.nameForId("eGfxIdWidget", index), name);

    // A dynamic id, and a name that is not ASCII.
    const char* dynamicName = "Qt|Bridge \xC3\xA9t\xC3\xA9";
    // The id is created in the shared registry of the type; the bridge's lookups see it only
    // because they ask the same instance.
    const unsigned int dynamicId =
        CGfxIdentifierRegistry::getInstance(eGfxIdCurve).getOrCreateId(dynamicName);
    QVERIFY(dynamicId >= 10000000u);
    QCOMPARE(ids.idForName("eGfxIdCurve", QString::fromUtf8(dynamicName)), qint64(dynamicId));
    QCOMPARE(ids.nameForId("eGfxIdCurve", dynamicId), QString::fromUtf8(dynamicName));
    // Through the meta-object, as QML calls it.
    qint64 viaMeta = 0;
    // invokeMethod() finds the method by the names of its argument types, so the type goes in as a
    // QVariant holding an int. A signature that does not fit makes it return false.
    QVERIFY(QMetaObject::invokeMethod(&ids, "idForName", Q_RETURN_ARG(qint64, viaMeta),
                                      Q_ARG(QVariant, QVariant(int(CGfxQtIdentifiers::Curve))),
                                      Q_ARG(QString, QString::fromUtf8(dynamicName))));
    QCOMPARE(viaMeta, qint64(dynamicId));
}

void CGfxQtIdentifiersTest::unknownNamesAndTypesAnswerNoId()
{
    CGfxQtIdentifiers ids;
    struct Case
    {
        const char* type;
        const char* name;
    };
    const Case cases[] = {{"eGfxIdWidget", "No|Such Widget"},
                          {"eGfxIdWidgetX", "Main"},
                          {"eGfxIdwidget", "Main"},
                          {"", ""},
                          {"eGfxIdTypeCount", "Main"}};
    for (const Case& c : cases)
    {
        // Only the first case has a valid type. Its unknown name gives -1 without a warning, while
        // each refused type warns, even when the name is empty.
        if (std::strcmp(c.type, "eGfxIdWidget") != 0)
        {
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression("^idForName: refused the id type"));
        }
        QCOMPARE(ids.idForName(c.type, c.name), qint64(-1));
    }
    QCOMPARE(CGfxQtIdentifiers::typeForName("eGfxIdWidget"), 0);
    // 0 and 19 are the first and the last type, so both ends of the range are covered.
    QCOMPARE(CGfxQtIdentifiers::typeForName("eGfxIdTextProperty"), 19);
    QCOMPARE(CGfxQtIdentifiers::typeForName(QStringLiteral("eGfxIdWidget\u00e9")), -1);
    QVERIFY(ids.nameForId("eGfxIdWidget", -1).isEmpty());
    QVERIFY(ids.nameForId("eGfxIdWidget", 0).isEmpty()); // entry 0 is no type's
    // 9999999 lies just below the first dynamic id, 10000000, and has no name.
    QVERIFY(ids.nameForId("eGfxIdWidget", 9999999).isEmpty());
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^nameForId: refused the id type \"eGfxIdNoType\""));
    QVERIFY(ids.nameForId("eGfxIdNoType", 1).isEmpty());
}

void CGfxQtIdentifiersTest::typesAsQmlPassesThem()
{
    // An Ids key arrives as an int, a computed one may be a double, a Type
    // from C++ keeps its enumeration; a misspelt key is undefined, an
    // invalid QVariant, which must not read as 0 (eGfxIdWidget).
    struct Case
    {
        // Printed by QVERIFY2 when the row fails, since the comparison alone would not tell which
        // one it was.
        const char* what;
        QVariant type;
        int index;
    };
    // A number counts only if it is whole and lies in 0 to 19: 2.0 gives 2, while 0.5 and 20 give
    // -1. The row with 2 to the power of 63 matters because its low 32 bits are 0, which would
    // read as eGfxIdWidget. A bool is refused although it converts to 1, and text is accepted only
    // as the full enumerator name.
    const Case cases[] = {
        {"int key", QVariant(int(CGfxQtIdentifiers::Layout)), eGfxIdLayout},
        {"last key", QVariant(19), eGfxIdTextProperty},
        {"integral double", QVariant(2.0), eGfxIdLayout},
        {"unsigned", QVariant(2u), eGfxIdLayout},
        {"Type from C++", QVariant::fromValue(CGfxQtIdentifiers::Curve), eGfxIdCurve},
        {"enumerator's name", QVariant(QStringLiteral("eGfxIdSlot")), eGfxIdSlot},
        {"undefined", QVariant(), -1},
        {"null", QVariant::fromValue(nullptr), -1},
        {"past the last", QVariant(20), -1},
        {"negative", QVariant(-1), -1},
        {"fraction", QVariant(0.5), -1},
        {"NaN", QVariant(std::nan("")), -1},
        {"wrapping unsigned 64-bit", QVariant(qulonglong(1) << 63), -1},
        {"bool", QVariant(true), -1},
        {"key as text", QVariant(QStringLiteral("Widget")), -1},
        {"number as text", QVariant(QStringLiteral("0")), -1},
    };
    for (const Case& c : cases)
    {
        QVERIFY2(CGfxQtIdentifiers::typeOf(c.type) == c.index, c.what);
    }

    CGfxQtIdentifiers ids;
    QTest::ignoreMessage(
        QtWarningMsg,
        "idForName: refused the id type undefined (an Ids key such as Ids.Widget, or an "
        "enumerator's name such as \"eGfxIdWidget\"; a misspelt key is undefined): no id");
    QCOMPARE(ids.idForName(QVariant(), "Climate|Fan:Button"), CGfxQtIdentifiers::invalidId());
    // The space after 20 in the pattern makes sure the number is reported whole.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^nameForId: refused the id type 20 "));
    QCOMPARE(ids.nameForId(QVariant(20), 1), QString());
}

void CGfxQtIdentifiersTest::theEnumerationMirrorsTheTypes()
{
    // Each key is its enumerator less "eGfxId", of the enumerator's value.
    const QMetaEnum keys = QMetaEnum::fromType<CGfxQtIdentifiers::Type>();
    // Equal counts together with the loop below rule out extra keys: the loop alone would only
    // find missing or misnumbered ones.
    QCOMPARE(keys.keyCount(), int(eGfxIdTypeCount));
    for (unsigned int type = 0; type < eGfxIdTypeCount; ++type)
    {
        const char* enumerator = CGfxIdentifierRegistry::s_typePrefixes[type];
        QVERIFY(std::strncmp(enumerator, "eGfxId", 6) == 0);
        // Adding 6 skips "eGfxId", so eGfxIdWidget looks up the key Widget and expects 0.
        // keyToValue() answers -1 for a key that does not exist, which equals no type.
        QCOMPARE(keys.keyToValue(enumerator + 6), int(type));
    }
}

void CGfxQtIdentifiersTest::unknownNamesWarnOnlyWhenAsked()
{
    CGfxQtIdentifiers ids;
    // The pattern matches any warning with text, so the two lookups below must be silent. Messages
    // announced with ignoreMessage() are still let through afterwards.
    QTest::failOnWarning(QRegularExpression("."));
    QCOMPARE(ids.idForName(CGfxQtIdentifiers::Widget, "No|Such Widget"), qint64(-1));
    QCOMPARE(ids.nameForId(CGfxQtIdentifiers::Widget, 0xFFFFFFFE), QString());

    // Unknown names and ids are logged in a category of their own that is off by default; refused
    // types warn without it.
    QLoggingCategory::setFilterRules(QStringLiteral("ravelin.ids.unknown=true"));
    QTest::ignoreMessage(QtWarningMsg,
                         "idForName: no eGfxIdWidget is named \"No|Such Widget\": no id");
    QCOMPARE(ids.idForName(CGfxQtIdentifiers::Widget, "No|Such Widget"), qint64(-1));
    QTest::ignoreMessage(QtWarningMsg, "nameForId: no eGfxIdLayout has the id 4294967294: no name");
    QCOMPARE(ids.nameForId(CGfxQtIdentifiers::Layout, 0xFFFFFFFE), QString());
    // The id is reported as it was passed, 2.5, and not as a truncated 2.
    QTest::ignoreMessage(QtWarningMsg, "nameForId: no eGfxIdLayout has the id 2.5: no name");
    QCOMPARE(ids.nameForId(CGfxQtIdentifiers::Layout, 2.5), QString());
}

// Provides main() with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(CGfxQtIdentifiersTest)
#include "CGfxQtIdentifiersTest.moc"
