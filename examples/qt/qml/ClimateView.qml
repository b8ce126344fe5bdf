import QtQuick
import Climate
import Ravelin

// The panel: the setpoint label is bound to the model through the bridge,
// the fan button's id comes from the design data by name, a click picks the
// widget under it with the box ray test.
Item {
    id: view
    width: 380
    height: 320

    property ClimatePanel panel: ClimatePanel {}
    // Widget ids, looked up by name; Ids.invalidId (-1) when the design has
    // no such widget.
    readonly property double fanButtonId: Ids.idForName(Ids.Widget, "Climate|Fan:Button")
    property string picked: ""
    property int labelUpdates: 0
    property alias label: label
    property alias accentBar: accentBar

    Rectangle {
        x: 20; y: 70; width: 340; height: 230
        color: "lightgrey"
        Text {
            id: label
            anchors.centerIn: parent
            text: view.panel.setpoint.toFixed(1) + " \u00b0C, fan " + view.panel.fanLevel
            onTextChanged: view.labelUpdates++
        }
    }
    Rectangle {
        id: accentBar
        x: 20; y: 20; width: 160; height: 60
        color: view.panel.accent
        Text {
            anchors.centerIn: parent
            text: qsTr("Fan %1 (id %2)").arg(view.panel.fanLevel).arg(view.fanButtonId)
        }
    }
    Rectangle {
        x: 200; y: 20; width: 160; height: 60
        color: "grey"
        Text { anchors.centerIn: parent; text: qsTr("Seat") }
    }
    MouseArea {
        anchors.fill: parent
        onClicked: (mouse) => { view.picked = view.panel.widgetAt(mouse.x, mouse.y) }
    }
}
