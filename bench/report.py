#!/usr/bin/env python3
"""Writes docs/benchmarks.md and its charts from one Google Benchmark JSON run.

Benchmark names are family/operation/variant[/size][/manual_time]. A variant
named "ravelin" is the library, one starting with "limit:" is the limit line,
every other one is a peer. Every benchmark sets the counter "per_iter" to the
operations one iteration performs, so a time per operation is
real_time / per_iter; the figure used is the median of the repetitions.

Usage: report.py RESULTS.json OUT.md CHART_DIR --meta KEY=VALUE ...
"""

import argparse
import collections
import json
import os
import subprocess
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

FAMILIES = [
    ("listener", "Listener set"),
    ("notify", "Notification"),
    ("registry", "Registry"),
    ("geometry", "Geometry"),
    ("text", "Text"),
]

# What one operation of each benchmark is, for the tables' headings.
OPERATIONS = {
    ("listener", "insert"): "insert n distinct elements into a new set, then destroy it; time per element",
    ("listener", "insert_held"): "insert of an element the set already holds (n held); time per element",
    ("listener", "erase"): "erase all n elements, in another shuffled order; time per element",
    ("listener", "iterate"): "visit all n elements; time per element",
    ("notify", "trigger"): "one notification pass to n listeners; time per pass",
    ("notify", "freeze_trigger10_unfreeze"): "freeze, 10 triggers, unfreeze (one pass) to n listeners; time per burst",
    ("registry", "getIdForName_hit"): "getIdForName of a static name, cycling through all 13,194 eGfxIdParameter names",
    ("registry", "getIdForName_hit53"): "getIdForName of one static name of 53 characters, again and again",
    ("registry", "getIdForName_miss"): "getIdForName of an unknown name (a static name with one byte appended)",
    ("registry", "getRegisteredName"): "getRegisteredName of a static id, cycling through all eGfxIdParameter ids",
    ("registry", "getOrCreateId_new"): "getOrCreateId of a name the registry does not know (4096 new names per fresh registry)",
    ("registry", "construct"): "construction of one type's registry (size: the type), or of all twenty",
    ("geometry", "ray_box"): "box ray test, 1024 random rays of which exactly half hit; time per ray",
    ("geometry", "addPoint"): "growing a box by one point, 1024 random points; time per point",
    ("geometry", "plane_line"): "plane-line intersection, 1024 random planes and lines; time per intersection",
    ("text", "write_mat4"): "write a glm::mat4 in the bracketed form, default stream settings",
    ("text", "write_vec3"): "write a glm::vec3",
    ("text", "write_box"): "write a CHmiAxisAlignedBoundingBox",
    ("text", "read_mat4"): "read a glm::mat4 back from the text written above",
    ("text", "read_vec3"): "read a glm::vec3",
    ("text", "read_box"): "read a CHmiAxisAlignedBoundingBox",
    ("text", "write_colour"): "write a CHmiColor as its eight hexadecimal digits (ff800040)",
    ("text", "read_colour"): "read a CHmiColor back from its eight hexadecimal digits",
}


def parse_name(run_name):
    parts = run_name.split("/")
    if parts and parts[-1] == "manual_time":
        parts = parts[:-1]
    family, op, variant = parts[0], parts[1], parts[2]
    size = parts[3] if len(parts) > 3 else ""
    return family, op, variant, size


def role(variant):
    if variant == "ravelin":
        return "ours"
    if variant.startswith("limit:"):
        return "limit"
    return "peer"


def size_key(size):
    try:
        return (0, int(size), "")
    except ValueError:
        return (1, 0, size)


def load(path):
    with open(path) as f:
        data = json.load(f)
    results = {}
    extra = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "aggregate" or b.get("aggregate_name") != "median":
            continue
        key = parse_name(b["run_name"])
        per_iter = b.get("per_iter", 1.0) or 1.0
        results[key] = b["real_time"] * UNIT_NS[b["time_unit"]] / per_iter
        if "names" in b:
            extra[key] = b["names"]
    return data.get("context", {}), results, extra


def fmt_time(ns):
    if ns >= 1e6:
        return "%.3g ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.3g µs" % (ns / 1e3)
    if ns >= 100:
        return "%.0f ns" % ns
    if ns >= 10:
        return "%.1f ns" % ns
    return "%.2f ns" % ns


def fmt_ratio(r):
    if r is None:
        return "–"
    return "%.2f" % r if r < 10 else "%.1f" % r


def group(results):
    """family -> op -> size -> variant -> ns"""
    tree = collections.OrderedDict()
    for (family, op, variant, size), ns in results.items():
        tree.setdefault(family, collections.OrderedDict()).setdefault(op, {}).setdefault(size, {})[variant] = ns
    return tree


def variants_in_order(by_size):
    """The library first, then the peers by name, then the limits: the run
    interleaves benchmarks at random, so the JSON order means nothing."""
    seen = set()
    for size in by_size:
        seen.update(by_size[size])
    order = {"ours": 0, "peer": 1, "limit": 2}
    return sorted(seen, key=lambda v: (order[role(v)], v.lower()))


def ops_in_order(family, ops):
    known = [op for (f, op) in OPERATIONS if f == family]
    return sorted(ops, key=lambda op: (known.index(op) if op in known else len(known), op))


def best_peer(row, stream_only=False):
    peers = [(ns, v) for v, ns in row.items() if role(v) == "peer" and (not stream_only or v.startswith("stream:"))]
    return min(peers) if peers else (None, None)


def limit_of(row):
    limits = [ns for v, ns in row.items() if role(v) == "limit"]
    return min(limits) if limits else None


def table(by_size, variants):
    lines = []
    head = ["size"] + ["`%s`" % v for v in variants]
    lines.append("| " + " | ".join(head) + " |")
    lines.append("|" + "---|" * len(head))
    for size in sorted(by_size, key=size_key):
        row = by_size[size]
        peer_ns, _ = best_peer(row)
        lim = limit_of(row)
        cells = [size or "–"]
        for v in variants:
            if v not in row:
                cells.append("")
                continue
            ns = row[v]
            rp = ns / peer_ns if peer_ns else None
            rl = ns / lim if lim else None
            cell = fmt_time(ns)
            if role(v) != "limit":
                cell += " (%s / %s)" % (fmt_ratio(rp), fmt_ratio(rl))
            if v == "ravelin":
                cell = "**" + cell + "**"
            cells.append(cell)
        lines.append("| " + " | ".join(cells) + " |")
    return lines


def gnuplot_chart(path_png, title, ylabel, series, logx=True):
    """series: list of (label, [(x, y)])"""
    if not series:
        return False
    datafile = path_png[:-4] + ".dat"
    with open(datafile, "w") as f:
        for label, points in series:
            f.write('"%s"\n' % label.replace('"', "'"))
            for x, y in points:
                f.write("%s %r\n" % (x, y))
            f.write("\n\n")
    script = [
        "set terminal pngcairo size 900,540 noenhanced font ',10'" if has_cairo() else "set terminal png size 900,540 noenhanced",
        "set output '%s'" % path_png,
        "set title '%s'" % title,
        "set xlabel 'n'",
        "set ylabel '%s'" % ylabel,
        "set logscale x 2" if logx else "",
        "set logscale y 10",
        "set grid",
        "set key outside right top",
        "plot " + ", ".join(
            "'%s' index %d using 1:2 with linespoints title columnheader(1) lw %d" % (datafile, i, 3 if label == "ravelin" else 1)
            for i, (label, _) in enumerate(series)),
    ]
    subprocess.run(["gnuplot"], input="\n".join(script), text=True, check=True)
    os.remove(datafile)
    return True


_cairo = None


def has_cairo():
    global _cairo
    if _cairo is None:
        out = subprocess.run(["gnuplot", "-e", "set terminal"], capture_output=True, text=True)
        _cairo = "pngcairo" in (out.stdout + out.stderr)
    return _cairo


def goals(tree):
    """Checks the issue's goals on this run; returns markdown lines."""
    lines = ["| goal | figure in this run | met |", "|---|---|---|"]

    def get(family, op, size, variant):
        return tree.get(family, {}).get(op, {}).get(size, {}).get(variant)

    def add(goal, figure, ok):
        lines.append("| %s | %s | %s |" % (goal, figure, "yes" if ok else "**no**"))

    for op in ("insert", "insert_held", "erase", "iterate"):
        for n in ("1", "2", "4", "5", "8", "16", "64", "65", "128", "1024"):
            ours = get("listener", op, n, "ravelin")
            llvm = get("listener", op, n, "llvm::SmallPtrSet")
            if ours is None or llvm is None:
                continue
            row = tree["listener"][op][n]
            peer_ns, peer = best_peer(row)
            ni = int(n)
            if op == "iterate":
                add("listener %s n=%s: ≤ llvm::SmallPtrSet" % (op, n), "%.2f× SmallPtrSet" % (ours / llvm), ours <= llvm * 1.0)
            elif ni <= 4:
                add("listener %s n=%s: ≤ llvm::SmallPtrSet" % (op, n), "%.2f× SmallPtrSet" % (ours / llvm), ours <= llvm)
            elif ni <= 64:
                add("listener %s n=%s: ≤ 1.5× llvm::SmallPtrSet" % (op, n), "%.2f× SmallPtrSet" % (ours / llvm), ours <= 1.5 * llvm)
            else:
                add("listener %s n=%s: ≤ 1.5× best peer" % (op, n), "%.2f× %s" % (ours / peer_ns, peer), ours <= 1.5 * peer_ns)
    for n in ("4", "16", "128"):
        ours = get("notify", "trigger", n, "ravelin")
        lim = get("notify", "trigger", n, "limit:vector of pointers")
        sig = get("notify", "trigger", n, "boost::signals2")
        if ours and lim:
            add("trigger n=%s: ≤ 1.25× vector-of-pointers limit" % n, "%.2f× limit" % (ours / lim), ours <= 1.25 * lim)
        if ours and sig:
            add("trigger n=%s: ≥ 10× faster than boost::signals2" % n, "%.1f× faster" % (sig / ours), sig >= 10 * ours)
    for op in ("getIdForName_hit", "getIdForName_hit53", "getIdForName_miss", "getRegisteredName"):
        ours = get("registry", op, "", "ravelin")
        bare = get("registry", op, "", "bare boost::unordered_map")
        if ours and bare:
            add("%s: ≤ 1.10× bare boost::unordered_map" % op, "%.2f× bare" % (ours / bare), ours <= 1.10 * bare)
    ours = get("registry", "construct", "all20", "ravelin")
    bare = get("registry", "construct", "all20", "bare boost::unordered_map")
    if ours and bare:
        add("construction of all twenty: ≤ 20 table scans + one bare insertion per name",
            "%s against %s (%.2f×)" % (fmt_time(ours), fmt_time(bare), ours / bare), ours <= bare)
    for op, lim_name in (("ray_box", "limit:branchless slab"), ("addPoint", "limit:branchless min-max"),
                         ("plane_line", "limit:one sqrt two divisions")):
        ours = get("geometry", op, "", "ravelin")
        lim = get("geometry", op, "", lim_name)
        if ours and lim:
            add("geometry %s: ≤ 1.3× limit" % op, "%.2f× limit" % (ours / lim), ours <= 1.3 * lim)
    for op in sorted(tree.get("text", {})):
        row = tree["text"][op].get("", {})
        ours = row.get("ravelin")
        peer_ns, peer = best_peer(row, stream_only=True)
        if ours and peer_ns:
            add("text %s: ≤ 2× fastest stream-based peer" % op, "%.2f× `%s`" % (ours / peer_ns, peer), ours <= 2 * peer_ns)
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("results")
    ap.add_argument("out")
    ap.add_argument("charts")
    ap.add_argument("--notes", help="markdown appended after the tables")
    ap.add_argument("--meta", action="append", default=[], help="KEY=VALUE lines for the run's header")
    args = ap.parse_args()

    context, results, extra = load(args.results)
    tree = group(results)
    os.makedirs(args.charts, exist_ok=True)
    chart_rel = os.path.relpath(args.charts, os.path.dirname(os.path.abspath(args.out)))

    md = ["# ravelin benchmarks", ""]
    md.append("Generated by `scripts/bench` from one run of every benchmark on one machine. "
              "Do not edit: run `scripts/bench` again.")
    md.append("")
    md.append("## The run")
    md.append("")
    md.append("| | |")
    md.append("|---|---|")
    for item in args.meta:
        k, _, v = item.partition("=")
        md.append("| %s | %s |" % (k, v))
    for k in ("compiler", "flags", "library_build_type", "num_cpus", "mhz_per_cpu", "date"):
        if k in context:
            md.append("| benchmark context `%s` | %s |" % (k, context[k]))
    md.append("")
    md.append("Each cell: median time per operation over the repetitions, then in parentheses its ratio "
              "to the best peer and to the limit line of the same row (lower is better; the best peer "
              "shows 1.00). The library's own row is in bold. Peers are what an engineer would otherwise "
              "use; the limit is the least work the job could cost (see the notes at the end).")
    md.append("")
    md.append("## Goals in this run")
    md.append("")
    md.extend(goals(tree))
    md.append("")

    for family, title in FAMILIES:
        if family not in tree:
            continue
        md.append("## %s" % title)
        md.append("")
        for op in ops_in_order(family, tree[family]):
            by_size = tree[family][op]
            md.append("### `%s`" % op)
            md.append("")
            if (family, op) in OPERATIONS:
                md.append(OPERATIONS[(family, op)] + ".")
                md.append("")
            md.extend(table(by_size, variants_in_order(by_size)))
            md.append("")
            if family == "listener" or (family == "notify" and op == "trigger"):
                variants = variants_in_order(by_size)
                series = []
                for v in variants:
                    pts = [(int(s), by_size[s][v]) for s in sorted(by_size, key=size_key) if v in by_size[s]]
                    series.append((v, pts))
                png = "%s_%s.png" % (family, op)
                ylabel = "ns per element" if family == "listener" else "ns per pass"
                if gnuplot_chart(os.path.join(args.charts, png), "%s: %s" % (title, op), ylabel, series):
                    md.append("![%s %s](%s/%s)" % (title, op, chart_rel, png))
                    md.append("")
            if family == "registry" and op == "construct":
                names = {k[3]: v for k, v in extra.items() if k[0] == "registry" and k[1] == "construct" and k[2] == "ravelin"}
                if names:
                    total = names.get("all20")
                    ours = by_size.get("all20", {}).get("ravelin")
                    if total and ours:
                        md.append("All twenty registries: %s for %d static names, %.0f ns per name."
                                  % (fmt_time(ours), total, ours / total))
                        md.append("")

    if args.notes and os.path.exists(args.notes):
        with open(args.notes) as f:
            md.append(f.read().rstrip())
            md.append("")

    with open(args.out, "w") as f:
        f.write("\n".join(md) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
