#!/usr/bin/env python3
"""Writes the reference HMI design: design/reference/run1.txt and run2.txt.

Run it from anywhere with python3 (standard library only):

    python3 design/make-reference-design.py

It is deterministic (fixed seed, no set iteration, no clock), so running it
again rewrites the two committed files byte for byte; the build reads the
committed files and never needs python. Pass --check to compare instead of
writing (exit 1 when the files differ from what the script makes).

Run 1 is the platform design: the shared component library (widget types,
text properties, UI component actions, layout groups) and the vehicle data
model. Run 2 is the product design: the screens, their animations, curves and
imported assets. Each line is one entry, the type prefix, '_' and the name;
each file is written sorted in byte order, as the generator sorts it anyway.

The per-type counts of each run and the places of the telling entries are
fixed (see docs/design-data.md and the table tests); the names themselves are
invented, drawn from the vocabulary below.
"""

import os
import random
import sys

SEED = 20240611

INVALID = "GFXIDENTIFIER_INVALID"

# Entries per type and run, in the byte order of "prefix_".
COUNTS = {
    "eGfxIdCompositeAnimation": (8, 228),
    "eGfxIdCurve": (0, 1453),
    "eGfxIdImportDefinition": (0, 1009),
    "eGfxIdLayoutElementTemplate": (2, 0),
    "eGfxIdLayoutGroup": (34, 0),
    "eGfxIdLayout": (29, 255),
    "eGfxIdNodeParameter": (91, 7429),
    "eGfxIdParameterValue": (971, 244),
    "eGfxIdParameter": (3614, 9580),
    "eGfxIdScript": (4, 139),
    "eGfxIdSignal": (166, 55),
    "eGfxIdSlot": (22, 64),
    "eGfxIdTextProperty": (10, 0),
    "eGfxIdTrigger": (7, 664),
    "eGfxIdUIComponentAction": (15, 0),
    "eGfxIdWidgetAnimation": (6, 650),
    "eGfxIdWidgetType": (189, 1348),
    "eGfxIdWidget": (142, 2278),
}

# Run 2 blocks whose names must fall around INVALID: the number of names
# that sort before it (the empty name included) and after it.
AROUND_INVALID = {
    "eGfxIdParameterValue": (20, 244 - 21),
    "eGfxIdWidget": (519, 2278 - 520),
}

ALLOWED = set("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_ &+,-./:[]|")
PUNCTUATION = "&+,-./:[]| "
LONGEST = 280

# The one entry of the longest length: a node parameter deep in the licence
# viewer's rich text.
LONGEST_ENTRY = (
    "eGfxIdNodeParameter_Settings|System|Legal|Open Source Licenses|License Viewer|"
    "Scroll Container|Content Column|Paragraph List|Paragraph [12]|Rich Text Block|"
    "Span List|Span [13]|Font Fallback Chain|Secondary Font:Noto Sans CJK, Regular|"
    "Glyph Run [0]|Outline Shader [2].Edge Softness"
)

# ---------------------------------------------------------------------------
# Vocabulary

PLATFORM_DOMAINS = [
    "ADAS", "Audio", "Charging", "Climate", "Cluster", "Connectivity", "Diagnostics",
    "Doors", "Energy", "Lighting", "Media", "Navigation", "Phone", "Profile", "Seats",
    "Settings", "System", "Tyres", "Vehicle", "Voice",
]

PRODUCT_DOMAINS = [
    "ADAS", "Apps", "Audio", "Calendar", "Camera", "Charging", "Climate", "Cluster",
    "Connectivity", "Diagnostics", "Drive Modes", "Energy", "Home", "Keyboard",
    "Lighting", "Media", "Messages", "Navigation", "Parking", "Phone", "Popups",
    "Profile", "Radio", "Seats", "Settings", "Software Update", "StatusBar", "Voice",
    "Weather",
]

ENTITIES = {
    "ADAS": ["Lane Assist", "Adaptive Cruise", "Blind Spot", "Traffic Sign", "Emergency Brake",
             "Park Distance", "Driver Monitor", "Speed Limiter", "Head-Up Display"],
    "Apps": ["Launcher", "App Store", "Favourites", "Recent Apps", "Permissions", "Widgets"],
    "Audio": ["Volume", "Equalizer", "Balance & Fade", "Sound Field", "Speakers", "Source",
              "Mute", "Loudness", "Surround"],
    "Calendar": ["Agenda", "Event", "Reminder", "Day View", "Week View", "Invitation"],
    "Camera": ["Rear View", "Surround View", "Front View", "Guidelines", "Trailer Assist",
               "Dashcam"],
    "Charging": ["Session", "Schedule", "Connector", "Charge Limit", "Station", "Cable Lock",
                 "Departure Timer", "Pre-Conditioning"],
    "Climate": ["Zone[1]", "Zone[2]", "Rear Zone", "Fan", "Defrost", "Air Quality",
                "Seat Heating", "Steering Heating", "Recirculation", "Auto Mode", "A/C"],
    "Cluster": ["Speedometer", "Tachometer", "Fuel Gauge", "Range", "Trip Computer",
                "Warning Lamps", "Gear Indicator", "Odometer", "Power Meter"],
    "Connectivity": ["Bluetooth", "Wi-Fi", "Hotspot", "Mobile Data", "Smartphone Mirroring",
                     "Device List", "Pairing"],
    "Diagnostics": ["Service Interval", "Fault Memory", "Oil Level", "Brake Wear",
                    "Battery Health", "Coolant", "Log Export"],
    "Doors": ["Door[FL]", "Door[FR]", "Door[RL]", "Door[RR]", "Tailgate", "Bonnet",
              "Central Lock", "Child Lock", "Window[FL]", "Window[FR]", "Sunroof"],
    "Drive Modes": ["Mode Selector", "Eco", "Comfort", "Sport", "Sport+", "Individual",
                    "Off-Road", "Snow"],
    "Energy": ["Consumption", "Range", "Battery", "Recuperation", "Power Flow", "History",
               "Eco Score"],
    "Home": ["Tiles", "Clock", "Weather Tile", "Media Tile", "Navigation Tile", "Shortcuts",
             "Wallpaper"],
    "Keyboard": ["Layout", "Key Row[1]", "Key Row[2]", "Key Row[3]", "Suggestions",
                 "Input Field", "Language"],
    "Lighting": ["Headlights", "Ambient", "Interior", "Fog Lights", "High Beam Assist",
                 "Welcome Light", "Reading Lights"],
    "Media": ["Player", "Track", "Album", "Artist", "Playlist", "Queue", "Source", "Browser",
              "Cover Art", "Podcast"],
    "Messages": ["Inbox", "Conversation", "Message", "Quick Reply", "Notification",
                 "Read Aloud"],
    "Navigation": ["Route", "Map", "Guidance", "Next Maneuver", "Destination", "Waypoint",
                   "Traffic", "POI Search", "Lane Guidance", "Arrival"],
    "Parking": ["Park Assist", "Sensors", "Space Finder", "Remote Parking", "Ticket"],
    "Phone": ["Call", "Incoming Call", "Contacts", "Recents", "Dial Pad", "Favourites",
              "Voicemail", "Conference"],
    "Popups": ["Warning", "Confirmation", "Information", "Error", "Toast", "Countdown"],
    "Profile": ["Driver", "Guest", "Account", "Preferences", "Seat Memory", "Avatar"],
    "Radio": ["Tuner", "Station List", "Presets", "DAB", "FM", "AM", "Traffic Program"],
    "Seats": ["Driver Seat", "Passenger Seat", "Rear Seat[L]", "Rear Seat[R]", "Massage",
              "Ventilation", "Lumbar", "Memory"],
    "Settings": ["Display", "Sound", "Language & Region", "Units", "Date & Time", "Privacy",
                 "System", "Vehicle", "Notifications", "Accessibility"],
    "Software Update": ["Download", "Install", "Release Notes", "Schedule", "History"],
    "StatusBar": ["Clock", "Signal", "Battery", "Notifications", "Temperature", "Profile Icon"],
    "System": ["Power", "Display", "Brightness", "Day & Night", "Startup", "Shutdown",
               "Language", "Time", "Error Handler"],
    "Tyres": ["Pressure[FL]", "Pressure[FR]", "Pressure[RL]", "Pressure[RR]", "Temperature",
              "Calibration"],
    "Vehicle": ["Speed", "Engine", "Gear", "Odometer", "Ignition", "Doors", "Fuel",
                "Battery", "Outside Temperature", "Steering Angle", "Wheel Speed[FL]",
                "Wheel Speed[RR]"],
    "Voice": ["Assistant", "Wake Word", "Prompt", "Recognition", "Dialog", "Feedback"],
    "Weather": ["Current", "Forecast", "Hourly", "Warnings", "Location"],
}

ATTRIBUTES = [
    "Value", "Target Value", "Current Value", "State", "Status", "Level", "Mode", "Enabled",
    "Visible", "Available", "Active", "Selected", "Count", "Index", "Text", "Title",
    "Subtitle", "Description", "Label", "Icon", "Unit", "Min", "Max", "Step", "Default",
    "Timestamp", "Duration", "Progress", "Percentage", "Position", "Color", "Brightness",
    "Intensity", "Warning", "Error Code", "Request", "Response", "Confirmed", "Locked",
    "Error", "Name", "Type", "Source", "Availability", "Last Changed", "Display Value",
    "Formatted Value", "Threshold", "Limit", "Offset", "Priority",
]

# Attributes that only make sense in some domains; drawn more often there.
DOMAIN_ATTRIBUTES = {
    "ADAS": ["Set Speed", "Time Gap", "Sensitivity", "Intervention", "Object Distance"],
    "Audio": ["Volume", "Gain", "Bass", "Treble", "Fader"],
    "Charging": ["Charge Power", "State Of Charge", "Time To Full", "Plug State"],
    "Climate": ["Temperature", "Target Temperature", "Fan Level", "Air Flow", "Humidity"],
    "Cluster": ["Needle Angle", "Display Value", "Warning Active", "Segment Count"],
    "Energy": ["Consumption", "Average", "Range", "Recovered Energy"],
    "Media": ["Track Position", "Track Duration", "Cover URL", "Shuffle", "Repeat"],
    "Navigation": ["Distance", "Remaining Time", "Remaining Distance", "Direction",
                   "Street Name", "ETA"],
    "Phone": ["Caller Name", "Caller Number", "Call Duration", "Signal Strength"],
    "Seats": ["Heating Level", "Cooling Level", "Massage Program", "Recline Angle"],
    "Vehicle": ["Speed", "Raw Value", "Filtered Value", "Signal Quality"],
}

# Parts between an entity and its attribute.
ASPECTS = ["Settings", "Status", "Request", "Display", "Config", "Limits", "Feedback",
           "Defaults", "User Choice", "Service"]

QUALIFIERS = [
    ":Text", ":Unit", ":Visible", ":Enabled", ":Min", ":Max", ":Step", ":Default", ":Raw",
    ":Formatted", ":Valid", ":Changed", " [km/h]", " [mph]", " [Percent]", " [C]", " [F]",
    ":Day/Night", ":Request", ":Feedback",
]

SCREENS = [
    "Main", "Overview", "Details", "Settings", "Popup", "List", "Browser", "Editor",
    "Quick Access", "Full Screen", "Split View", "Widget Area", "Side Panel", "Dialog",
    "Onboarding", "Search", "Favourites", "History",
]

CONTAINERS = [
    "Header", "Footer", "Content", "Sidebar", "Toolbar", "Panel", "Grid", "Row", "Column",
    "Card", "Tile", "Tab Bar", "Scroll Area", "Overlay", "Background", "Button Bar",
    "Info Area", "Status Area", "Carousel", "Stack",
]

WIDGETS = [
    "Title", "Subtitle", "Icon", "Button", "Label", "Slider", "List", "Toggle", "Switch",
    "Progress Bar", "Image", "Spinner", "Text Field", "Checkbox", "Radio Button",
    "Dropdown", "Badge", "Divider", "Gauge", "Needle", "Map View", "Clock", "Indicator",
    "Scrollbar", "Value Label", "Unit Label", "Close Button", "Back Button", "Plus Button",
    "Minus Button", "Cover Image", "Hint Text", "Focus Frame", "Shadow",
]

NODE_PROPERTIES = [
    "Text", "Text Color", "Font Size", "Opacity", "Visible", "Enabled", "Position X",
    "Position Y", "Width", "Height", "Rotation", "Scale", "Image", "Tint", "Value",
    "Min Value", "Max Value", "Alignment", "Padding", "Margin", "Corner Radius",
    "Border Width", "Border Color", "Background Color", "Clip", "Z Order", "Focusable",
    "Pressed", "Selected", "Blur Radius",
]

ANIMATIONS = [
    "Fade In", "Fade Out", "Slide-In Left", "Slide-In Right", "Slide-Out Left",
    "Slide-Out Right", "Pulse", "Press", "Release", "Expand", "Collapse", "Highlight",
    "Shake", "Bounce", "Rotate", "Zoom In", "Zoom Out", "Blink", "Glow", "Reveal",
]

EVENTS = [
    "On Pressed", "On Released", "On Long Press", "On Value Changed", "On Show", "On Hide",
    "On Focus", "On Blur", "On Swipe Left", "On Swipe Right", "On Scroll", "On Timeout",
    "On Enter", "On Exit", "On Selection Changed", "On Data Changed", "On Error",
    "On Double Tap", "On Drag", "On Drop",
]

WIDGET_FAMILIES = [
    "Button", "Icon Button", "Toggle Button", "Label", "Rich Text", "Slider", "Range Slider",
    "List", "List Item", "Grid", "Grid Tile", "Tab Bar", "Tab", "Switch", "Checkbox",
    "Radio Group", "Dropdown", "Text Field", "Search Field", "Progress Bar", "Spinner",
    "Gauge", "Dial", "Map", "Image", "Video", "Popup", "Dialog", "Toast", "Card",
    "Carousel", "Scroll View", "Keyboard Key", "Badge", "Clock", "Chart", "Stepper",
    "Picker", "Wheel", "Indicator Lamp", "Status Icon", "Header Bar", "Bottom Bar",
]

WIDGET_VARIANTS = [
    "Primary", "Secondary", "Tertiary", "Icon + Text", "Icon Only", "Text Only", "Small",
    "Medium", "Large", "Compact", "Horizontal", "Vertical", "Stepped", "Continuous",
    "Two Lines", "Three Lines", "With Image", "With Badge", "Outlined", "Filled",
    "Transparent", "Day", "Night", "Day & Night", "Focused", "Disabled", "Warning",
    "Critical", "Rounded", "Square",
]

STYLES = ["Default", "Highlight", "Dimmed", "Inverted", "Glass", "Flat", "Elevated", "Sport+",
          "Eco", "Comfort"]

LAYOUT_VARIANTS = [
    "Landscape", "Portrait", "Split 50/50", "Split 70/30", "Full Width", "Compact",
    "Day & Night", "Right-Hand Drive", "Left-Hand Drive", "Wide Screen", "Passenger Display",
    "Rear Display",
]

# The values of the enumerated parameters, by the kind of parameter.
VALUE_WORDS = {
    "Mode": ["Off", "On", "Auto", "Manual", "Eco", "Comfort", "Sport", "Sport+", "Normal",
             "Individual", "Day", "Night", "Day & Night", "Standard", "Express"],
    "Level": ["Off", "Low", "Medium", "High", "Max", "Min", "Level 1", "Level 2", "Level 3",
              "Level 4", "Level 5"],
    "State": ["Idle", "Active", "Pending", "Connected", "Disconnected", "Paused", "Playing",
              "Stopped", "Enabled", "Disabled", "Open", "Closed", "Locked", "Unlocked"],
    "Status": ["OK", "Unknown", "Not Available", "Error", "Warning", "Critical",
               "Degraded", "Initialising"],
    "Unit": ["km", "mi", "km/h", "mph", "C", "F", "kW", "kWh/100 km", "mi/kWh", "bar", "psi",
             "12h", "24h"],
    "Source": ["FM", "AM", "DAB+", "USB", "Bluetooth", "Wi-Fi", "LTE", "Aux", "Streaming"],
    "Position": ["Left", "Right", "Front", "Rear", "Front-Left", "Front-Right", "Rear-Left",
                 "Rear-Right", "All", "None"],
    "Type": ["Standard", "Premium", "Guest", "Driver", "Passenger", "Service", "Shuffle",
             "Repeat One", "Repeat All"],
}
VALUE_KINDS = list(VALUE_WORDS)

ASSET_CATEGORIES = ["Icons", "Images", "Fonts", "Sounds", "Models", "Textures", "Shaders",
                    "Videos", "Translations"]

ASSET_EXTENSIONS = {
    "Icons": ["png", "svg"],
    "Images": ["png", "jpg"],
    "Fonts": ["ttf", "otf"],
    "Sounds": ["wav", "ogg"],
    "Models": ["glb", "obj"],
    "Textures": ["ktx", "png"],
    "Shaders": ["vert", "frag"],
    "Videos": ["mp4"],
    "Translations": ["xliff", "ts"],
}

ASSET_WORDS = ["normal", "pressed", "focused", "disabled", "active", "inactive", "day", "night",
               "small", "large", "bg", "fg", "mask", "shadow", "glow", "outline", "filled"]

CURVE_PURPOSES = [
    "Fade", "Slide", "Press Feedback", "Scroll Inertia", "Zoom", "Needle Sweep",
    "Brightness Map", "Volume Map", "Fan Speed", "Temperature Ramp", "Range Estimate",
    "Dimming", "Ambient Fade", "Gauge Fill", "Map Tilt", "Popup Bounce",
]

CURVE_KINDS = ["Bezier", "Ease-In", "Ease-Out", "Ease-In-Out", "Linear", "Spring", "Step",
               "Lookup"]

SCRIPT_HANDLERS = [
    "onShow", "onHide", "onEnter", "onExit", "onTimer", "onDataChanged", "onKey",
    "updateTitle", "updateList", "updateState", "formatValue", "validateInput",
    "applyTheme", "restoreFocus", "selectItem", "refresh",
]

SIGNAL_ACTIONS = ["Changed", "Requested", "Confirmed", "Rejected", "Started", "Stopped",
                  "Timeout", "Updated", "Pressed", "Released"]

COMPOSITE_TRANSITIONS = [
    "Open", "Close", "Open & Close", "Intro", "Outro", "Cross-Fade", "Slide Up", "Slide Down",
    "Push Left", "Push Right", "Zoom Through", "Startup Sequence", "Welcome Sequence",
    "Goodbye Sequence", "Theme Change: Day to Night", "Theme Change: Night to Day",
]

TEXT_PROPERTIES = [
    "Font:Title Large", "Font:Title", "Font:Body", "Font:Caption", "Font:Numeric Display",
    "Style:Bold & Italic", "Color:Primary Text", "Color:Secondary Text",
    "Layout:Right-To-Left", "Wrap:Word, Ellipsis",
]

UI_COMPONENT_ACTIONS = [
    "List:Scroll Up", "List:Scroll Down", "List:Page Up", "List:Page Down", "Keyboard:Commit",
    "Keyboard:Backspace", "Dialog:Confirm", "Dialog:Cancel", "Slider:Increment",
    "Slider:Decrement", "Toggle:Switch", "Tab Bar:Next", "Tab Bar:Previous",
    "Carousel:Snap", "Popup:Dismiss",
]

LAYOUT_ELEMENT_TEMPLATES = ["Card|Default", "List Row|Two Lines"]

# ---------------------------------------------------------------------------
# Name makers: each draws one candidate name of its type for a run.


def domains(run):
    return PLATFORM_DOMAINS if run == 1 else PRODUCT_DOMAINS


def instance(rng, base=""):
    r = rng.random()
    if r < 0.75 or "[" in base:
        return ""
    if r < 0.92:
        return "[%d]" % rng.randrange(0, 8)
    return " %d" % rng.randrange(1, 5)


def widget_path(rng, run, depths=(0, 1, 1, 1, 2, 2, 3)):
    parts = [rng.choice(domains(run)), rng.choice(SCREENS)]
    # A few trees go much deeper, as real screens with nested lists do.
    depth = rng.randrange(4, 10) if rng.random() < 0.015 else rng.choice(depths)
    for _ in range(depth):
        container = rng.choice(CONTAINERS)
        parts.append(container + instance(rng, container))
    widget = rng.choice(WIDGETS)
    widget += instance(rng, widget)
    if len(parts) > 2 and rng.random() < 0.3:
        return "|".join(parts) + ":" + widget
    return "|".join(parts + [widget])


def attribute(rng, domain):
    extra = DOMAIN_ATTRIBUTES.get(domain)
    if extra and rng.random() < 0.4:
        return rng.choice(extra)
    return rng.choice(ATTRIBUTES)


def make_widget(rng, run):
    return widget_path(rng, run)


def make_widget_type(rng, run):
    family = rng.choice(WIDGET_FAMILIES)
    variant = rng.choice(WIDGET_VARIANTS)
    if run == 1:
        name = family + "/" + variant
        if rng.random() < 0.5:
            name += ":" + rng.choice(STYLES)
        return name
    return "%s|%s/%s:%s" % (rng.choice(PRODUCT_DOMAINS), family, variant, rng.choice(STYLES))


def make_layout(rng, run):
    domain = rng.choice(domains(run))
    return "%s|%s:%s" % (domain, rng.choice(SCREENS), rng.choice(LAYOUT_VARIANTS))


def make_layout_group(rng, run):
    domain = rng.choice(domains(run))
    return "%s|%s Group" % (domain, rng.choice(CONTAINERS))


def make_widget_animation(rng, run):
    return widget_path(rng, run) + ":" + rng.choice(ANIMATIONS)


def make_composite_animation(rng, run):
    ds = domains(run)
    if rng.random() < 0.4:
        a, b = rng.sample(ds, 2)
        return "Transition|%s to %s:%s" % (a, b, rng.choice(ANIMATIONS))
    return "%s|%s:%s" % (rng.choice(ds), rng.choice(SCREENS), rng.choice(COMPOSITE_TRANSITIONS))


def make_slot(rng, run):
    domain = rng.choice(domains(run))
    return "%s|%s|%s Slot[%d]" % (domain, rng.choice(SCREENS), rng.choice(CONTAINERS),
                                  rng.randrange(0, 6))


def make_script(rng, run):
    domain = rng.choice(domains(run))
    return "%s|%s:%s" % (domain, rng.choice(SCREENS), rng.choice(SCRIPT_HANDLERS))


def make_trigger(rng, run):
    return widget_path(rng, run) + ":" + rng.choice(EVENTS)


def make_signal(rng, run):
    domain = rng.choice(domains(run))
    entity = rng.choice(ENTITIES[domain])
    return "%s.%s.%s.%s" % (domain, entity, attribute(rng, domain), rng.choice(SIGNAL_ACTIONS))


def make_parameter(rng, run):
    domain = rng.choice(domains(run))
    entity = rng.choice(ENTITIES[domain])
    parts = [domain, entity + instance(rng, entity)]
    if rng.random() < 0.2:
        parts.append(rng.choice(ASPECTS))
    name = "|".join(parts + [attribute(rng, domain)])
    if rng.random() < 0.25:
        name += rng.choice(QUALIFIERS)
    return name


def make_node_parameter(rng, run):
    # Node parameters are bound near the top of a screen's tree.
    return widget_path(rng, run, (0, 0, 0, 1, 1, 2)) + "." + rng.choice(NODE_PROPERTIES)


def make_parameter_value(rng, run):
    domain = rng.choice(domains(run))
    entity = rng.choice(ENTITIES[domain])
    kind = rng.choice(VALUE_KINDS)
    return "%s|%s|%s:%s" % (domain, entity, kind, rng.choice(VALUE_WORDS[kind]))


def make_import_definition(rng, run):
    category = rng.choice(ASSET_CATEGORIES)
    domain = rng.choice(domains(run))
    words = [rng.choice(ENTITIES[domain]).lower().replace(" ", "_").replace("[", "_")
             .replace("]", "").replace("&", "and").replace("/", "_")]
    for _ in range(rng.randrange(1, 3)):
        words.append(rng.choice(ASSET_WORDS))
    stem = "_".join(words)
    if rng.random() < 0.3:
        stem += "_%dx%d" % rng.choice([(24, 24), (48, 48), (64, 64), (128, 128), (1920, 720)])
    return "%s/%s/%s.%s" % (category, domain, stem, rng.choice(ASSET_EXTENSIONS[category]))


def make_curve(rng, run):
    domain = rng.choice(domains(run))
    head = "%s|%s" % (domain, rng.choice(CURVE_PURPOSES))
    kind = rng.choice(CURVE_KINDS)
    if kind == "Lookup":
        return "%s:Lookup [%d points]" % (head, rng.randrange(4, 33))
    if kind == "Step":
        return "%s:Step [%d steps]" % (head, rng.randrange(2, 17))
    if kind == "Spring":
        return "%s:Spring [stiffness %d, damping %.2f]" % (head, rng.randrange(50, 801, 10),
                                                          rng.random())
    if kind == "Linear":
        return "%s:Linear [%.2f, %.2f] %d ms" % (head, rng.random(), rng.random(),
                                                 rng.randrange(50, 1001, 10))
    points = ", ".join("%.2f" % rng.random() for _ in range(4))
    return "%s:%s [%s] %d ms" % (head, kind, points, rng.randrange(50, 1001, 10))


MAKERS = {
    "eGfxIdCompositeAnimation": make_composite_animation,
    "eGfxIdCurve": make_curve,
    "eGfxIdImportDefinition": make_import_definition,
    "eGfxIdLayoutGroup": make_layout_group,
    "eGfxIdLayout": make_layout,
    "eGfxIdNodeParameter": make_node_parameter,
    "eGfxIdParameterValue": make_parameter_value,
    "eGfxIdParameter": make_parameter,
    "eGfxIdScript": make_script,
    "eGfxIdSignal": make_signal,
    "eGfxIdSlot": make_slot,
    "eGfxIdTrigger": make_trigger,
    "eGfxIdWidgetAnimation": make_widget_animation,
    "eGfxIdWidgetType": make_widget_type,
    "eGfxIdWidget": make_widget,
}

# Types whose few names are listed above rather than drawn.
FIXED = {
    "eGfxIdTextProperty": TEXT_PROPERTIES,
    "eGfxIdUIComponentAction": UI_COMPONENT_ACTIONS,
    "eGfxIdLayoutElementTemplate": LAYOUT_ELEMENT_TEMPLATES,
}

# Longest drawn name; only LONGEST_ENTRY reaches LONGEST.
MAX_DRAWN_ENTRY = 200

# ---------------------------------------------------------------------------


def draw(rng, prefix, run, count, seen, accept=lambda name: True):
    names = []
    attempts = 0
    while len(names) < count:
        attempts += 1
        if attempts > 200 * count + 10000:
            raise SystemExit("%s run %d: vocabulary too small for %d names" % (prefix, run, count))
        name = MAKERS[prefix](rng, run)
        if name in seen or not accept(name) or len(prefix) + 1 + len(name) > MAX_DRAWN_ENTRY:
            continue
        seen.add(name)
        names.append(name)
    return names


def make_design():
    rng = random.Random(SEED)
    runs = {1: [], 2: []}
    for prefix, (count1, count2) in COUNTS.items():
        seen = set()
        if prefix in FIXED:
            assert count2 == 0 and len(FIXED[prefix]) == count1, prefix
            runs[1] += [prefix + "_" + name for name in FIXED[prefix]]
            continue
        names1 = draw(rng, prefix, 1, count1, seen)
        if prefix in AROUND_INVALID:
            before, after = AROUND_INVALID[prefix]
            names2 = [INVALID]
            seen.add(INVALID)
            if prefix == "eGfxIdParameterValue":
                names2.append("")
                seen.add("")
                before -= 1
            names2 += draw(rng, prefix, 2, before, seen, lambda name: name < INVALID)
            names2 += draw(rng, prefix, 2, after, seen, lambda name: name > INVALID)
        else:
            names2 = draw(rng, prefix, 2, count2, seen)
        if prefix == LONGEST_ENTRY.split("_", 1)[0]:
            names2[-1] = LONGEST_ENTRY.split("_", 1)[1]
            assert names2.count(names2[-1]) == 1 and names2[-1] not in names1
        runs[1] += [prefix + "_" + name for name in names1]
        runs[2] += [prefix + "_" + name for name in names2]
    return sorted(runs[1]), sorted(runs[2])


def check(run1, run2):
    entries = ["_IdType__ID"] + run1 + run2
    assert len(entries) == 30707, len(entries)
    assert len(set(entries)) == len(entries), "an entry occurs twice"
    assert len(LONGEST_ENTRY) == LONGEST, len(LONGEST_ENTRY)
    assert max(len(e) for e in entries) == LONGEST
    assert sum(1 for e in entries if len(e) == LONGEST) == 1
    for entry in entries:
        bad = set(entry) - ALLOWED
        assert not bad, (entry, bad)
    text = "".join(entries)
    for c in PUNCTUATION:
        assert c in text, c
    assert entries[15685] == "eGfxIdParameterValue_", entries[15685]
    assert entries[15705] == "eGfxIdParameterValue_" + INVALID, entries[15705]
    assert entries[28948] == "eGfxIdWidget_" + INVALID, entries[28948]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.join(here, "reference")
    run1, run2 = make_design()
    check(run1, run2)
    total = sum(len(e) for e in ["_IdType__ID"] + run1 + run2)
    contents = {"run1.txt": "".join(e + "\n" for e in run1).encode("ascii"),
                "run2.txt": "".join(e + "\n" for e in run2).encode("ascii")}
    if "--check" in sys.argv[1:]:
        differ = []
        for name, data in contents.items():
            try:
                with open(os.path.join(out_dir, name), "rb") as f:
                    if f.read() != data:
                        differ.append(name)
            except OSError:
                differ.append(name)
        if differ:
            print("differs from the script: " + ", ".join(differ))
            return 1
        print("up to date")
        return 0
    os.makedirs(out_dir, exist_ok=True)
    for name, data in contents.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(data)
    print("run 1: %d entries, run 2: %d entries, %d bytes of text (average %.1f)"
          % (len(run1), len(run2), total, total / (1 + len(run1) + len(run2))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
