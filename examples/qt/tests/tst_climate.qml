import QtQuick
import QtTest
import Climate
import Ravelin

TestCase {
    id: test
    name: "Climate"
    width: 380
    height: 320
    visible: true
    when: windowShown

    Component {
        id: viewComponent
        ClimateView {}
    }

    function createView() {
        return createTemporaryObject(viewComponent, test)
    }

    function test_idsByName() {
        var view = createView()
        verify(view.fanButtonId > 0)
        compare(Ids.nameForId(Ids.Widget, view.fanButtonId), "Climate|Fan:Button")
        // The layout is of another type: not a widget.
        ignoreWarning("idForName: no eGfxIdWidget is named \"Climate|Main\": no id")
        compare(Ids.idForName(Ids.Widget, "Climate|Main"), Ids.invalidId)
        verify(Ids.idForName(Ids.Layout, "Climate|Main") > 0)
    }

    function test_oneUpdatePerBatch() {
        var view = createView()
        compare(view.label.text, "21.0 \u00b0C, fan 1")
        var before = view.labelUpdates
        view.panel.setpoint = 22
        view.panel.fanLevel = 3
        compare(view.labelUpdates - before, 2)
        view.panel.applyPreset(23.5, 4)
        compare(view.labelUpdates - before, 3)
        compare(view.label.text, "23.5 \u00b0C, fan 4")
        view.panel.applyPreset(23.5, 4) // nothing changes: no update
        compare(view.labelUpdates - before, 3)
    }

    function test_clickPicksTheWidget_data() {
        return [
            { tag: "fan", x: 100, y: 50, widget: "Climate|Fan:Button" },
            { tag: "seat", x: 300, y: 50, widget: "Climate|Seat:Heater" },
            { tag: "dial", x: 190, y: 200, widget: "Climate|Setpoint:Dial" },
            { tag: "between", x: 190, y: 50, widget: "" },
            { tag: "outside", x: 370, y: 310, widget: "" }
        ]
    }

    function test_clickPicksTheWidget(data) {
        var view = createView()
        view.picked = "unset"
        mouseClick(view, data.x, data.y)
        compare(view.picked, data.widget)
    }

    function test_accentFromText() {
        var view = createView()
        verify(view.panel.setAccentText("ff8000c0"))
        compare(view.accentBar.color, Qt.rgba(1, 0x80 / 255, 0, 0xc0 / 255))
        verify(!view.panel.setAccentText("not hex!"))
        compare(view.accentBar.color, Qt.rgba(1, 0x80 / 255, 0, 0xc0 / 255))
    }
}
