import QtQuick
import QtQuick.Window

Window {
    width: 380
    height: 320
    visible: true
    title: qsTr("Climate")

    ClimateView {
        anchors.fill: parent
    }
}
