// Identifier lookups as QML makes them: the id mapping at the edges of the
// 32-bit range, static and dynamic ids, unknown names and types.
#include "ravelin-qt/CGfxQtIdentifiers.h"

#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

#include <QObject>
#include <QTest>

#include <cstring>

class CGfxQtIdentifiersTest : public QObject
{
    Q_OBJECT

private slots:
    void idsMapToQmlNumbers();
    void lookupsAnswerTheRegistry();
    void unknownNamesAndTypesAnswerNoId();
};

void CGfxQtIdentifiersTest::idsMapToQmlNumbers()
{
    struct Case
    {
        unsigned int gfxId;
        qint64 qmlId;
    };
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
    // Whatever else QML passes back is no id.
    const qint64 none[] = {-2, -0x80000000LL, 0xFFFFFFFFLL, 0x100000000LL};
    for (qint64 id : none)
    {
        QCOMPARE(CGfxQtIdentifiers::fromQmlId(id), CGfxIdentifierRegistry::INVALID_GFXID);
    }
    CGfxQtIdentifiers ids;
    QCOMPARE(ids.property("invalidId").toLongLong(), -1);
}

void CGfxQtIdentifiersTest::lookupsAnswerTheRegistry()
{
    CGfxQtIdentifiers ids;
    // A static widget name of the reference table.
    const char* prefix = "eGfxIdWidget_";
    const char* entry = nullptr;
    unsigned int index = 1;
    for (; index < GfxIdentifiers::getStaticParameterIdCount(); ++index)
    {
        entry = GfxIdentifiers::getStaticParameterString(index);
        if (std::strncmp(entry, prefix, std::strlen(prefix)) == 0)
        {
            break;
        }
    }
    QVERIFY(index < GfxIdentifiers::getStaticParameterIdCount());
    const QString name = QString::fromUtf8(entry + std::strlen(prefix));
    QCOMPARE(ids.idForName("eGfxIdWidget", name), qint64(index));
    QCOMPARE(ids.nameForId("eGfxIdWidget", index), name);

    // A dynamic id, and a name that is not ASCII.
    const char* dynamicName = "Qt|Bridge \xC3\xA9t\xC3\xA9";
    const unsigned int dynamicId =
        CGfxIdentifierRegistry::getInstance(eGfxIdCurve).getOrCreateId(dynamicName);
    QVERIFY(dynamicId >= 10000000u);
    QCOMPARE(ids.idForName("eGfxIdCurve", QString::fromUtf8(dynamicName)), qint64(dynamicId));
    QCOMPARE(ids.nameForId("eGfxIdCurve", dynamicId), QString::fromUtf8(dynamicName));
    // Through the meta-object, as QML calls it.
    qint64 viaMeta = 0;
    QVERIFY(QMetaObject::invokeMethod(&ids, "idForName", Q_RETURN_ARG(qint64, viaMeta),
                                      Q_ARG(QString, "eGfxIdCurve"),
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
        QCOMPARE(ids.idForName(c.type, c.name), qint64(-1));
    }
    QCOMPARE(CGfxQtIdentifiers::typeForName("eGfxIdWidget"), 0);
    QCOMPARE(CGfxQtIdentifiers::typeForName("eGfxIdTextProperty"), 19);
    QCOMPARE(CGfxQtIdentifiers::typeForName(QStringLiteral("eGfxIdWidget\u00e9")), -1);
    QVERIFY(ids.nameForId("eGfxIdWidget", -1).isEmpty());
    QVERIFY(ids.nameForId("eGfxIdWidget", 0).isEmpty()); // entry 0 is no type's
    QVERIFY(ids.nameForId("eGfxIdWidget", 9999999).isEmpty());
    QVERIFY(ids.nameForId("eGfxIdNoType", 1).isEmpty());
}

QTEST_GUILESS_MAIN(CGfxQtIdentifiersTest)
#include "CGfxQtIdentifiersTest.moc"
