import QtQuick
import QtTest
import Ravelin

// The module Ravelin as the app gets it: ids by typed type, the id mapping at
// the edges of the 32-bit range, refused types and the warnings. The table is
// export/climate.txt's: entry 0, then the layout (1) and the widgets (2-4).
// The runner turns the category ravelin.ids.unknown on.
TestCase {
    name: "Ids"

    function test_idsByTypedType_data() {
        return [
            { tag: "widget", type: Ids.Widget, name: "Climate|Fan:Button", id: 2 },
            { tag: "last widget", type: Ids.Widget, name: "Climate|Setpoint:Dial", id: 4 },
            { tag: "layout", type: Ids.Layout, name: "Climate|Main", id: 1 },
            { tag: "last type", type: Ids.TextProperty, name: "Climate|Main", id: -1 },
            { tag: "enumerator's name", type: "eGfxIdWidget", name: "Climate|Seat:Heater", id: 3 },
        ]
    }

    function test_idsByTypedType(data) {
        if (data.id < 0)
            ignoreWarning("idForName: no eGfxIdTextProperty is named \"" + data.name + "\": no id")
        compare(Ids.idForName(data.type, data.name), data.id)
        if (data.id >= 0)
            compare(Ids.nameForId(data.type, data.id), data.name)
    }

    function test_keysAreTheEnumerators() {
        compare(Ids.Widget, 0)
        compare(Ids.WidgetType, 1)
        compare(Ids.TextProperty, 19)
        compare(Ids.invalidId, -1)
    }

    // nameForId at the edges: no number but an integer in 0..0xFFFFFFFE is
    // an id; none of these has a name in this table.
    function test_idEdges_data() {
        return [
            { tag: "0, entry 0 of no type", id: 0 },
            { tag: "0xFFFFFFFE", id: 0xFFFFFFFE },
            { tag: "-1, invalidId", id: -1 },
            { tag: "0xFFFFFFFF, INVALID_GFXID", id: 0xFFFFFFFF },
            { tag: "2^32, which a 32-bit wrap would make 0", id: 4294967296 },
            { tag: "2^32 + 2, which a wrap would make a widget", id: 4294967298 },
            { tag: "-2^31", id: -2147483648 },
            { tag: "2.5, between two widgets", id: 2.5 },
            { tag: "1e300", id: 1e300 },
            { tag: "-Infinity", id: -Infinity },
            { tag: "NaN", id: NaN },
        ]
    }

    function test_idEdges(data) {
        ignoreWarning(new RegExp("^nameForId: no eGfxIdWidget has the id .*: no name$"))
        compare(Ids.nameForId(Ids.Widget, data.id), "")
    }

    function test_dynamicIdsAboveTheTable() {
        // 10000000 is where dynamic ids start; none was made here.
        ignoreWarning("nameForId: no eGfxIdWidget has the id 10000000: no name")
        compare(Ids.nameForId(Ids.Widget, 10000000), "")
    }

    // A misspelt key is undefined at run time: refused, never taken as 0
    // (Ids.Widget); so are other values that are no type.
    function test_refusedTypes_data() {
        var undefinedKey = Ids.Widgt
        return [
            { tag: "misspelt key", type: undefinedKey, shown: "undefined" },
            { tag: "undefined", type: undefined, shown: "undefined" },
            { tag: "past the last type", type: 20, shown: "20" },
            { tag: "negative", type: -1, shown: "-1" },
            { tag: "fraction", type: 0.5, shown: "0.5" },
            { tag: "null", type: null, shown: "null" },
            { tag: "bool", type: true, shown: "true" },
            { tag: "unknown enumerator's name", type: "eGfxIdWidgt", shown: "\"eGfxIdWidgt\"" },
            { tag: "key as text", type: "Widget", shown: "\"Widget\"" },
        ]
    }

    function test_refusedTypes(data) {
        var refused = "refused the id type " + data.shown + " (an Ids key such as Ids.Widget, "
            + "or an enumerator's name such as \"eGfxIdWidget\"; a misspelt key is undefined): no id"
        ignoreWarning("idForName: " + refused)
        compare(Ids.idForName(data.type, "Climate|Fan:Button"), Ids.invalidId)
        ignoreWarning("nameForId: " + refused)
        compare(Ids.nameForId(data.type, 2), "")
    }

    function test_unknownNameWarns() {
        ignoreWarning("idForName: no eGfxIdWidget is named \"Climate|Fan:Buton\": no id")
        compare(Ids.idForName(Ids.Widget, "Climate|Fan:Buton"), Ids.invalidId)
    }
}
