#!/usr/bin/env python3
"""Writes docs/target-costs.md from the builds of scripts/bench-target-costs.

Usage: TargetCostsReport.py OUTPUT TARGET=BUILD_DIR...

Each BUILD_DIR is a build of bench/ with RAVELIN_BENCH_TARGET_COSTS_ONLY for
one target, after its ravelin_target_costs_run target ran: target-costs.txt
holds the figures the program measured on the target, target-costs-image.txt
names the shared library whose image is read here with readelf (GNU readelf
reads the ELF files of every architecture).
"""

import glob
import os
import re
import subprocess
import sys

TITLES = {
    "x86-64": "x86-64",
    "arm": "32-bit ARM",
    "arm-neon": "32-bit ARM with NEON",
    "aarch64": "64-bit ARM",
}

TYPES = [
    "eGfxIdWidget", "eGfxIdWidgetType", "eGfxIdLayout", "eGfxIdLayoutType",
    "eGfxIdWidgetAnimation", "eGfxIdCompositeAnimation", "eGfxIdSlot", "eGfxIdScript",
    "eGfxIdTrigger", "eGfxIdSignal", "eGfxIdParameter", "eGfxIdNodeParameter",
    "eGfxIdLayoutGroup", "eGfxIdLayoutState", "eGfxIdUIComponentAction",
    "eGfxIdImportDefinition", "eGfxIdParameterValue", "eGfxIdLayoutElementTemplate",
    "eGfxIdCurve", "eGfxIdTextProperty",
]

# The dynamic symbol of the table's pointer array.
TABLE_SYMBOL = "_ZN14GfxIdentifiers9s_idNamesE"


def readelf(*args):
    return subprocess.run(["readelf", "-W", *args], check=True, capture_output=True,
                          text=True).stdout


def image_figures(path):
    """Section sizes by role, the relro segment and the load-time relocations."""
    sections = []
    for line in readelf("-S", path).splitlines():
        m = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+(\S+)\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)"
                     r"\s+[0-9a-f]+\s+([A-Za-z]*)\s", line)
        if m and m.group(1) != "NULL":
            sections.append((m.group(1), m.group(2), int(m.group(3), 16), int(m.group(4), 16),
                             m.group(5)))
    relro_start = relro_size = 0
    for line in readelf("-l", path).splitlines():
        fields = line.split()
        if fields and fields[0] == "GNU_RELRO":
            relro_start, relro_size = int(fields[2], 16), int(fields[5], 16)

    figures = {"code": 0, "rodata": 0, "dynlink": 0, "reloc_bytes": 0, "relro": relro_size,
               "data": 0, "bss": 0}
    for name, kind, address, size, flags in sections:
        if "A" not in flags:
            continue
        in_relro = relro_start <= address < relro_start + relro_size
        if kind in ("RELA", "REL") or name.startswith((".rel.", ".rela.", ".relr.")):
            figures["reloc_bytes"] += size
            figures["dynlink"] += size
        elif "X" in flags:
            figures["code"] += size
        elif "W" not in flags:
            if kind in ("DYNSYM", "STRTAB", "GNU_HASH", "HASH", "VERSYM", "VERNEED", "VERDEF"):
                figures["dynlink"] += size
            else:
                figures["rodata"] += size
        elif kind == "NOBITS":
            figures["bss"] += size
        elif not in_relro:
            figures["data"] += size
    figures["text"] = figures["code"] + figures["rodata"] + figures["dynlink"]

    table_start = table_size = None
    for line in readelf("--dyn-syms", path).splitlines():
        fields = line.split()
        if len(fields) >= 8 and fields[7].split("@")[0] == TABLE_SYMBOL:
            table_start, table_size = int(fields[1], 16), int(fields[2], 0)
    relocations = {"relative": 0, "symbol": 0, "plt": 0, "table": 0}
    for line in readelf("-r", path).splitlines():
        fields = line.split()
        if len(fields) < 3 or not re.fullmatch(r"[0-9a-f]+", fields[0]):
            continue
        offset, kind = int(fields[0], 16), fields[2]
        if kind.endswith("_RELATIVE"):
            relocations["relative"] += 1
            if table_start is not None and table_start <= offset < table_start + table_size:
                relocations["table"] += 1
        elif kind.endswith(("_JUMP_SLOT", "_JUMP_SLO")):
            relocations["plt"] += 1
        else:
            relocations["symbol"] += 1
    figures.update({"reloc." + k: v for k, v in relocations.items()})
    figures["reloc.load"] = relocations["relative"] + relocations["symbol"]
    figures["table_bytes"] = table_size or 0
    figures["reloc.entry_bytes"] = (figures["reloc_bytes"] // max(
        1, figures["reloc.load"] + figures["reloc.plt"]))
    return figures


def compiler_of(build_dir):
    """The compiler's name and version, as CMake found them."""
    found = {}
    for path in glob.glob(f"{build_dir}/CMakeFiles/*/CMakeCXXCompiler.cmake"):
        with open(path) as f:
            for line in f:
                m = re.match(r'set\((CMAKE_CXX_COMPILER(?:_ID|_VERSION)?) "(.*)"\)', line)
                if m:
                    found[m.group(1)] = m.group(2)
    name = found.get("CMAKE_CXX_COMPILER", "?").rsplit("/", 1)[-1]
    return f"{name} ({found.get('CMAKE_CXX_COMPILER_ID', '?')} " \
           f"{found.get('CMAKE_CXX_COMPILER_VERSION', '?')})"


def load(target, build_dir):
    figures = {}
    with open(f"{build_dir}/target-costs.txt") as f:
        for line in f:
            key, value = line.split()
            figures[key] = int(value)
    with open(f"{build_dir}/target-costs-image.txt") as f:
        image = f.read().strip()
    figures.update({"image." + k: v for k, v in image_figures(image).items()})
    with open(f"{build_dir}/target-costs-image-packed.txt") as f:
        packed = f.read().strip()
    # No packed image where the linker cannot pack relocations for the target.
    figures["packed.relr"] = bool(packed) and re.search(r"\sRELR\s", readelf("-S", packed)) is not None
    figures["packed.reloc_bytes"] = image_figures(packed)["reloc_bytes"] if packed else 0
    figures["compiler"] = compiler_of(build_dir)
    return figures


def nbytes(value):
    return f"{value:,} bytes ({value / 1024:,.1f} KiB)" if value >= 10240 else f"{value:,} bytes"


def num(value):
    return f"{value:,}"


def kib(value):
    return f"{value:,} ({value / 1024:,.1f} KiB)" if value >= 10240 else num(value)


def per(value, count):
    return f"{value / count:,.1f}"


def notes(targets):
    """What stands out in the figures, with the figures of the widest and the
    narrowest target measured."""
    by_pointer = {}
    # The ARM targets first: they are what ships.
    for target, f in sorted(targets, key=lambda t: t[0] == "x86-64"):
        by_pointer.setdefault(f["pointer_bytes"], (TITLES.get(target, target), f))
    pairs = [by_pointer[size] for size in sorted(by_pointer, reverse=True)]

    def each(text):
        return "; ".join(text(title, f) for title, f in pairs)

    entries = pairs[0][1]["static_names"] + 1
    out = ["## What stands out\n"]
    out.append(
        f"- The table's pointer array `s_idNames` costs one relative relocation per entry, "
        f"{num(entries)} of them, nearly all the image has. Each is a pointer that the loader "
        "writes into relro when it maps the library, so those pages become private to every "
        "process that loads it, and each has a relocation record in the read-only part of the "
        "image, which takes flash: "
        + each(lambda t, f: f"{t}: {nbytes(f['image.reloc.table'] * f['pointer_bytes'])} "
                            f"of relro and {nbytes(f['image.reloc.table'] * f['image.reloc.entry_bytes'])} "
                            f"of records ({f['image.reloc_bytes'] * 100 / f['image.text']:.0f}% "
                            "of the text)")
        + ". The records of a 64-bit target carry an addend each and are three times the size "
          "of the pointers they patch.")
    out.append(
        "- A layout of one blob of all the texts and an array of 32-bit offsets into it would "
        f"need no relocation at all: {nbytes(entries * 4)} of read-only data on every "
        "target, shared by every process, instead of the pointers, their relro pages and their "
        "records. It serves the two accessors, `getStaticParameterString` and "
        "`getStaticParameterIdCount`, unchanged, but not `s_idNames`: that array of "
        "`const char*` is itself part of the exported interface, and while it is exported its "
        "pointers need their relocations, whatever else the table holds. So within the present "
        "interface no table layout avoids them; an interface that exports only the accessors "
        "could. The table is left as it is.")
    packed = [(t, f) for t, f in targets if f["packed.relr"]]
    ignored = [TITLES.get(t, t) for t, f in targets if not f["packed.relr"]]
    if packed:
        text = ("- The records, though not the relro writes, can shrink with no change to the "
                "table: linked with `-z pack-relative-relocs` (DT_RELR, which the loader must "
                "know; glibc does from 2.36), the relocation records take "
                + "; ".join(f"{nbytes(f['packed.reloc_bytes'])} instead of "
                            f"{nbytes(f['image.reloc_bytes'])} on {TITLES.get(t, t)}"
                            for t, f in packed)
                + ".")
        if ignored:
            text += (" The GNU linker of this build cannot pack them for "
                     + (", ".join(ignored[:-1]) + " and " if len(ignored) > 1 else "")
                     + ignored[-1] + ".")
        text += (" The target's own loader must know DT_RELR before a build may use it; the "
                 "shipped build does not use it.")
        out.append(text)
    out.append(
        "- The registries' heap is as large as the texts they index, or larger, though they "
        "copy none of them: "
        + each(lambda t, f: f"{t}: {nbytes(f['registries.bytes'])} requested, "
                            f"{f['registries.bytes'] / f['static_text_bytes']:.2f} times the "
                            f"{nbytes(f['static_text_bytes'])} of the texts")
        + ". It is the nodes of the name set and of the two maps, one in each per static "
          "name, and their bucket arrays; a pointer's width sets most of it.")
    out.append(
        "- An observable's listener set turns into a hash table of 128 slots at the 65th "
        "listener, already more than half full, so the 66th doubles it: "
        + each(lambda t, f: f"{t}: {num(f['listeners.65.bytes'])} bytes with 65 listeners, "
                            f"{num(f['listeners.66.bytes'])} with 66")
        + ". It is how the set is meant to grow, but a budget that allows for 65 listeners "
          "should allow for 256 slots.")
    return out


# Sections from this heading on are measured by hand (figures of other
# compilers and of earlier trees, which no run of this script can give) and
# carried over from the report as it stands.
KEPT_HEADING = "## Measured by hand"


def kept_by_hand(output):
    """The report's hand-kept tail, from KEPT_HEADING on, or nothing."""
    if not os.path.exists(output):
        return []
    with open(output) as f:
        lines = f.read().split("\n")
    for i, line in enumerate(lines):
        if line.startswith(KEPT_HEADING):
            return lines[i:]
    return []


def main():
    output, pairs = sys.argv[1], sys.argv[2:]
    targets = []
    for pair in pairs:
        target, build_dir = pair.split("=", 1)
        targets.append((target, load(target, build_dir)))

    # The NEON build gets a column only where it differs from the plain one.
    by_name = dict(targets)
    neon_note = ""
    if "arm-neon" in by_name and "arm" in by_name:
        plain, neon = dict(by_name["arm"]), dict(by_name["arm-neon"])
        plain.pop("compiler"), neon.pop("compiler")
        if plain == neon:
            targets = [t for t in targets if t[0] != "arm-neon"]
            neon_note = ("The 32-bit ARM build with NEON (`-mfpu=neon`) gives the same figures as "
                         "the plain one, every one of them, so it has no column of its own.")

    out = []
    cols = [TITLES.get(t, t) for t, _ in targets]
    head = "| | " + " | ".join(cols) + " |\n|---|" + "---:|" * len(cols)

    def row(label, value):
        out.append(f"| {label} | " + " | ".join(value(f) for _, f in targets) + " |")

    out.append("# What the library costs on each target\n")
    out.append("Generated by `scripts/bench-target-costs`; do not edit. The figures answer "
               "\"what does it cost us\" for RAM and flash, per target: the heap that the "
               "registries hold, the size of the objects a caller embeds, and the library "
               "image. They are counts, not timings: each run gives the same figures, and "
               "the script fails if two runs of a build disagree.\n")
    out.append("How they are taken: `bench/TargetCosts.cpp` runs on the target (under "
               "qemu-user for ARM) with a counting `operator new` and `operator delete` of its "
               "own, which every allocation of the process, the library's included, goes "
               "through; the library is not changed for it. A figure is what stays held after "
               "an operation: blocks released again (a rehash's old buckets, a trace line's "
               "text) do not count. \"Requested\" is the sum of the sizes asked for; "
               "\"allocator\" what glibc's allocator sets aside for them (each block's usable "
               "size and its size word). The image is the library's objects and the reference "
               "design's table linked as the shipped `libravelin.so` is, read with `readelf`. "
               "Release build, `-O2`, Boost 1.81.\n")
    out.append(head)
    row("compiler", lambda f: f["compiler"])
    row("pointer size, bytes", lambda f: num(f["pointer_bytes"]))
    out.append("")
    if neon_note:
        out.append(neon_note + "\n")

    out.append("## Heap of the registries\n")
    out.append("All twenty registries built from the reference design "
               f"({num(targets[0][1]['static_names'])} static names), one `getInstance` "
               "each. Static names cost no copy, but each is a node in three Boost "
               "containers (the name set and the two maps), beside their bucket arrays.\n")
    out.append(head)
    row("held by all twenty, requested bytes", lambda f: kib(f["registries.bytes"]))
    row("held by all twenty, allocator bytes", lambda f: kib(f["registries.allocator_bytes"]))
    row("blocks", lambda f: num(f["registries.blocks"]))
    row("requested bytes per static name",
        lambda f: per(f["registries.bytes"], f["static_names"]))
    out.append("")

    first = targets[0][1]
    length, many = first["dynamic.name_length"], first["dynamic.many"]
    out.append(f"Per name added at run time, each {length} characters long: the registry copies "
               "it and, for a dynamic id (`getOrCreateId`), enters it in both maps too; a name "
               "stored without an id (`getOrCreateRegisteredName`) goes into the name set only. "
               f"The first name after construction, and the average over {num(many)} names "
               "added one after another, rehashes and the growth of the list of copies "
               "included.\n")
    out.append(head)
    for kind, label in (("id", "with a dynamic id"), ("stored", "stored without an id")):
        row(f"{label}, first name: requested / allocator bytes, blocks",
            lambda f, k=kind: f"{f[f'dynamic.{k}.first.bytes']} / "
                              f"{f[f'dynamic.{k}.first.allocator_bytes']}, "
                              f"{f[f'dynamic.{k}.first.blocks']}")
        row(f"{label}, average of {num(many)}: requested / allocator bytes",
            lambda f, k=kind: f"{per(f[f'dynamic.{k}.many.bytes'], many)} / "
                              f"{per(f[f'dynamic.{k}.many.allocator_bytes'], many)}")
    out.append("")

    out.append("Held per registry (requested bytes; the first, `eGfxIdWidget`, also holds the "
               "array of the twenty registry pointers). A type whose registry is never asked "
               "for costs nothing.\n")
    out.append(head)
    for name in TYPES:
        row(f"`{name}`", lambda f, n=name: num(f[f"registry.{n}.bytes"]))
    out.append("")

    out.append("## Objects a caller embeds\n")
    out.append(head)
    row("`sizeof(THmiInlineListenerSet<IGfxDataObserver*, 4, 128>)`",
        lambda f: num(f["sizeof.listener_set"]))
    row("`sizeof(CGfxDataObservable)`", lambda f: num(f["sizeof.observable"]))
    row("`sizeof(CGfxIdentifierRegistry)`", lambda f: num(f["sizeof.registry"]))
    out.append("")
    out.append("Heap of an observable's listener set, by the number of listeners registered "
               "(one block each time; requested bytes, allocator bytes in brackets). Up to "
               "four listeners live in the object itself.\n")
    out.append(head)
    counts = sorted({int(k.split(".")[1]) for k in first if k.startswith("listeners.")})
    for count in counts:
        row(f"{count} listeners", lambda f, c=count: f"{num(f[f'listeners.{c}.bytes'])} "
                                                     f"({num(f[f'listeners.{c}.allocator_bytes'])})")
    out.append("")

    out.append("## Library image\n")
    out.append("Bytes of the allocated sections of the shared library, by what the loader "
               "does with them. Text, relro and data are all in the file, so in flash; bss "
               "is not. Text is mapped read-only and shared by every process; relro is "
               "written by the loader while it relocates and then made read-only, so its "
               "pages are private to each process; data and bss are the writable rest, "
               "private too.\n")
    out.append(head)
    row("text: code (`.text`, `.plt`, ...)", lambda f: kib(f["image.code"]))
    row("text: read-only data (`.rodata`, unwind tables)", lambda f: kib(f["image.rodata"]))
    row("text: dynamic linking (symbols, relocation records)",
        lambda f: kib(f["image.dynlink"]))
    row("of which relocation records", lambda f: kib(f["image.reloc_bytes"]))
    row("**text, total**", lambda f: kib(f["image.text"]))
    row("relro (`.data.rel.ro`, `.got`, `.dynamic`, ...)", lambda f: kib(f["image.relro"]))
    row("data (`.data`, `.got.plt`)", lambda f: kib(f["image.data"]))
    row("bss", lambda f: kib(f["image.bss"]))
    row("load-time relocations (relative and by symbol)", lambda f: num(f["image.reloc.load"]))
    row("of which relative", lambda f: num(f["image.reloc.relative"]))
    row("of which in the table's pointer array `s_idNames`",
        lambda f: num(f["image.reloc.table"]))
    row("PLT relocations (resolved on a function's first call)",
        lambda f: num(f["image.reloc.plt"]))
    row("bytes per relocation record", lambda f: num(f["image.reloc.entry_bytes"]))
    row("relocation records with the relative ones packed (`-z pack-relative-relocs`)",
        lambda f: kib(f["packed.reloc_bytes"]) if f["packed.relr"]
        else "the linker cannot")
    out.append("")

    out.extend(notes(targets))
    out.append("")
    out.extend(kept_by_hand(output))

    # Written beside the report and then renamed over it, so that a failure
    # leaves the old report as it was.
    scratch = f"{output}.tmp-{os.getpid()}"
    try:
        with open(scratch, "w") as f:
            f.write("\n".join(out))
        os.replace(scratch, output)
    finally:
        if os.path.exists(scratch):
            os.remove(scratch)


if __name__ == "__main__":
    main()
