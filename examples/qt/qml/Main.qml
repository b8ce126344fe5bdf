import QtQuick
import QtQuick.Window
import Climate

Window {
    width: 380
    height: 320
    visible: true
    title: qsTr("Climate")

    ClimateView {
        anchors.fill: parent
    }
}
