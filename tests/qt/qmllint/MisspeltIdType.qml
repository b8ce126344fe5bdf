import QtQuick
import Ravelin

// scripts/ci-qt lints this file: the misspelt id type must be a qmllint
// warning (at run time it is undefined, which Ids refuses).
Item {
    readonly property double fanId: Ids.idForName(Ids.Widgt, "Climate|Fan:Button")
}
