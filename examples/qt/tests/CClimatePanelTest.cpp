// The panel in C++: the table the build step's design data made, one
// notification per batch, the ray pick and the accent's text form.
// NOTE: Qt first, as Qt's generated sources include it: ravelin's headers
// compile after Qt's keyword macros.
#include <QObject>
#include <QSignalSpy>
#include <QTest>

#include "CClimatePanel.h"

#include "ravelin/CGfxIdentifierRegistry.h"
#include "ravelin/GfxIdentifiers.h"

class CClimatePanelTest : public QObject
{
    Q_OBJECT

private slots:
    void theExportedDesignMadeTheTable();
    void aBatchNotifiesOnce();
    void thePickFindsTheNearestWidget();
    void theAccentComesFromItsTextForm();
};

void CClimatePanelTest::theExportedDesignMadeTheTable()
{
    // Entry 0, then export/climate.txt sorted: the layout first.
    QCOMPARE(GfxIdentifiers::getStaticParameterIdCount(), 5u);
    struct Case
    {
        EGfxIdentifierType type;
        const char* name;
        unsigned int id;
    };
    const Case cases[] = {{eGfxIdLayout, "Climate|Main", 1},
                          {eGfxIdWidget, "Climate|Fan:Button", 2},
                          {eGfxIdWidget, "Climate|Seat:Heater", 3},
                          {eGfxIdWidget, "Climate|Setpoint:Dial", 4},
                          {eGfxIdWidget, "Climate|Main", CGfxIdentifierRegistry::INVALID_GFXID}};
    for (const Case& c : cases)
    {
        QCOMPARE(CGfxIdentifierRegistry::getInstance(c.type).getIdForName(c.name), c.id);
    }
}

void CClimatePanelTest::aBatchNotifiesOnce()
{
    CClimatePanel panel;
    QSignalSpy spy(&panel, &CClimatePanel::modelChanged);
    panel.setSetpoint(22.0);
    panel.setFanLevel(2);
    QCOMPARE(spy.count(), 2);
    panel.applyPreset(19.5, 5);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(panel.setpoint(), 19.5);
    QCOMPARE(panel.property("fanLevel").toInt(), 5);
    panel.applyPreset(19.5, 5);
    QCOMPARE(spy.count(), 3);
    QCOMPARE(panel.model().freezeCount(), 0);
}

void CClimatePanelTest::thePickFindsTheNearestWidget()
{
    struct Case
    {
        double x;
        double y;
        const char* widget;
    };
    const Case cases[] = {
        {100, 50, "Climate|Fan:Button"},
        {300, 50, "Climate|Seat:Heater"},
        {190, 200, "Climate|Setpoint:Dial"},
        {100, 75, "Climate|Fan:Button"}, // over the dial: the button is nearer
        {20, 20, "Climate|Fan:Button"},  // a corner counts
        {190, 50, ""},
        {370, 310, ""},
        {-5, 50, ""},
    };
    CClimatePanel panel;
    for (const Case& c : cases)
    {
        QCOMPARE(panel.widgetAt(c.x, c.y), QString::fromLatin1(c.widget));
    }
}

void CClimatePanelTest::theAccentComesFromItsTextForm()
{
    struct Case
    {
        const char* text;
        bool read;
        QColor accent;
    };
    const QColor initial(0x20, 0x80, 0xff);
    const Case cases[] = {
        {"ff8000c0", true, QColor(0xff, 0x80, 0x00, 0xc0)},
        {"FF8000C0", true, QColor(0xff, 0x80, 0x00, 0xc0)},
        {"2080ffff", true, initial}, // the same colour: no signal
        {"8000c0", false, initial},  // would read as 008000c0
        {"ff8000c00", false, initial},
        {"not hex!", false, initial},
        {"", false, initial},
    };
    for (const Case& c : cases)
    {
        CClimatePanel panel;
        QSignalSpy spy(&panel, &CClimatePanel::accentChanged);
        QCOMPARE(panel.setAccentText(QString::fromLatin1(c.text)), c.read);
        QCOMPARE(panel.accent(), c.accent);
        QCOMPARE(spy.count(), c.accent != initial ? 1 : 0);
    }
}

QTEST_GUILESS_MAIN(CClimatePanelTest)
#include "CClimatePanelTest.moc"
