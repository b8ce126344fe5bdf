#!/usr/bin/env python3
"""Writes docs/benchmarks.md and its charts from Google Benchmark JSON runs.

Benchmark names are family/operation/variant[/size][/manual_time]. A variant
named "ravelin" is the library, one starting with "limit:" is the limit line,
every other one is a peer. Every benchmark sets the counter "per_iter" to the
operations one iteration performs, so a time per operation is
real_time / per_iter.

The main build is run at least twice (--run, repeated): each run gives the
median of its repetitions, the figure shown is the lower of the runs'
medians (the run least disturbed by the rest of the machine), and every cell
shows how far the runs lie apart. A second build of the same source with
other code placement (--second-run, repeated) is shown for the listener set,
whose small-set figures code placement moves most.

Usage: report.py --run A.json --run B.json [--second-run C.json ...]
                 [--second-label TEXT] OUT.md CHART_DIR --meta KEY=VALUE ...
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
    ("diff", "gfxid diff"),
]

# What one operation of each benchmark is, for the tables' headings.
OPERATIONS = {
    ("listener", "insert"): "insert n distinct elements into a new set, then destroy it; time per element",
    ("listener", "insert_held"): "insert of an element the set already holds (n held); time per element",
    ("listener", "erase"): "erase all n elements, in another shuffled order; time per element",
    ("listener", "iterate"): "visit all n elements; time per element",
    ("notify", "trigger"): "one notification pass to n listeners; time per pass",
    ("notify", "freeze_trigger10_unfreeze"): "freeze, 10 triggers, unfreeze (one pass) to n listeners; time per burst",
    ("notify", "storm"): "n listeners that each trigger again from every notification: one outermost trigger() until the storm is stopped (about 4,000 + 33n notifications, reports dropped by quiet receivers); time per storm",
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
    ("diff", "compare"): "compare two 300,000-entry tables already in memory (600 names inserted into the first run, 300 removed, 300 renamed) and write the text report; time per comparison",
    ("diff", "dumps"): "read the two tables from dump files, compare them, write the report",
    ("diff", "designs_sorted"): "read the two tables from design files in sorted order, compare them, write the report",
    ("diff", "designs"): "read the two tables from design files in random order (the parser sorts them), compare them, write the report",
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
        if b.get("error_occurred"):
            continue
        key = parse_name(b["run_name"])
        per_iter = b.get("per_iter", 1.0) or 1.0
        results[key] = b["real_time"] * UNIT_NS[b["time_unit"]] / per_iter
        if "names" in b:
            extra[key] = b["names"]
    return data.get("context", {}), results, extra


class Runs:
    """Several runs of one build: the figure of a benchmark is the lowest of
    the runs' medians, its spread the highest over the lowest, minus one."""

    def __init__(self, paths):
        self.runs = []
        self.context = {}
        self.extra = {}
        for path in paths:
            context, results, extra = load(path)
            self.context = self.context or context
            self.extra.update(extra)
            self.runs.append(results)
        keys = set()
        for results in self.runs:
            keys.update(results)
        self.best = {}
        self.spread = {}
        for key in keys:
            values = [r[key] for r in self.runs if key in r]
            self.best[key] = min(values)
            self.spread[key] = max(values) / min(values) - 1.0 if len(values) > 1 else None

    def run_values(self, key):
        return [r.get(key) for r in self.runs]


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


UNSTABLE = 0.10


def fmt_spread(spread):
    if spread is None:
        return ""
    text = "Δ%.0f%%" % (100 * spread)
    return " ·**%s**" % text if spread > UNSTABLE else " ·%s" % text


def table(by_size, variants, spreads):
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
            cell += fmt_spread(spreads.get((size, v)))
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


def goals(builds):
    """Checks the issue's goals in every run; returns markdown lines. `builds`
    is a list of (label, Runs, tree), the main build first."""
    lines = ["| goal | build | figure | run by run | met |", "|---|---|---|---|---|"]
    counts = {"yes": 0, "in some runs": 0, "no": 0}

    def add(goal, label, runs, keys, measure, limit, unit):
        """keys: (ours, reference) benchmark keys; measure(ours, ref) -> ratio."""
        ours_key, ref_key = keys
        if ours_key not in runs.best or ref_key not in runs.best:
            return
        figure = measure(runs.best[ours_key], runs.best[ref_key])
        per_run = []
        for results in runs.runs:
            if ours_key in results and ref_key in results:
                per_run.append(measure(results[ours_key], results[ref_key]))
        # The verdict is the runs', each taken by itself.
        met_runs = sum(1 for r in per_run if r <= limit)
        if per_run and met_runs == len(per_run):
            met = "yes"
        elif met_runs > 0:
            met = "in some runs"
        else:
            met = "no"
        counts[met] += 1
        shown = {"yes": "yes", "in some runs": "**in %d of %d runs**" % (met_runs, len(per_run)),
                 "no": "**no**"}[met]
        lines.append("| %s | %s | %.2f× %s | %s | %s |" % (
            goal, label, figure, unit, ", ".join("%.2f" % r for r in per_run), shown))

    ratio = lambda ours, ref: ours / ref
    for index, (label, runs, tree) in enumerate(builds):
        main_build = index == 0
        for op in ("insert", "insert_held", "erase", "iterate"):
            for n in ("1", "2", "4", "5", "8", "16", "32", "64", "65", "128", "1024"):
                ni = int(n)
                if not main_build and ni > 4:
                    continue
                ours = ("listener", op, "ravelin", n)
                llvm = ("listener", op, "llvm::SmallPtrSet", n)
                if ni <= 4 or op == "iterate":
                    add("listener %s n=%s: ≤ 1.0× llvm::SmallPtrSet" % (op, n), label, runs,
                        (ours, llvm), ratio, 1.0, "SmallPtrSet")
                elif ni <= 64:
                    add("listener %s n=%s: ≤ 1.5× llvm::SmallPtrSet" % (op, n), label, runs,
                        (ours, llvm), ratio, 1.5, "SmallPtrSet")
                else:
                    row = tree.get("listener", {}).get(op, {}).get(n, {})
                    _, peer = best_peer(row)
                    if peer:
                        add("listener %s n=%s: ≤ 1.5× best peer" % (op, n), label, runs,
                            (ours, ("listener", op, peer, n)), ratio, 1.5, "`%s`" % peer)
        if not main_build:
            continue
        for n in ("4", "16", "128"):
            add("trigger n=%s: ≤ 1.25× vector-of-pointers limit" % n, label, runs,
                (("notify", "trigger", "ravelin", n), ("notify", "trigger", "limit:vector of pointers", n)),
                ratio, 1.25, "limit")
        for op in ("getIdForName_hit", "getIdForName_hit53", "getIdForName_miss", "getRegisteredName"):
            add("%s: ≤ 1.10× bare boost::unordered_map" % op, label, runs,
                (("registry", op, "ravelin", ""), ("registry", op, "bare boost::unordered_map", "")),
                ratio, 1.10, "bare")
        add("construction of all twenty: ≤ 0.8× the naive limit (a table scan per type, one bare "
            "insertion per name)", label, runs,
            (("registry", "construct", "ravelin", "all20"),
             ("registry", "construct", "bare boost::unordered_map", "all20")), ratio, 0.8, "naive")
        for op, bound in (("ray_box", 1.1), ("addPoint", 1.3), ("plane_line", 1.3)):
            # With several limit rows, the faster one is the limit.
            row = tree.get("geometry", {}).get(op, {}).get("", {})
            limits = sorted((ns, v) for v, ns in row.items() if role(v) == "limit")
            if limits:
                add("geometry %s: ≤ %.1f× limit" % (op, bound), label, runs,
                    (("geometry", op, "ravelin", ""), ("geometry", op, limits[0][1], "")), ratio, bound,
                    "`%s`" % limits[0][1])
        for op in sorted(tree.get("text", {})):
            row = tree["text"][op].get("", {})
            _, peer = best_peer(row, stream_only=True)
            if peer:
                add("text %s: ≤ 2× fastest stream-based peer" % op, label, runs,
                    (("text", op, "ravelin", ""), ("text", op, peer, "")), ratio, 2.0, "`%s`" % peer)
    # An absolute goal: the whole comparison of two 300,000-entry tables.
    for label, runs, tree in builds[:1]:
        for op in ("compare", "dumps", "designs_sorted", "designs"):
            key = ("diff", op, "ravelin", "300000")
            if key not in runs.best:
                continue
            per_run = [r[key] / 1e9 for r in runs.runs if key in r]
            met_runs = sum(1 for v in per_run if v < 1.0)
            met = "yes" if met_runs == len(per_run) else ("in some runs" if met_runs else "no")
            counts[met] += 1
            shown = {"yes": "yes", "in some runs": "**in %d of %d runs**" % (met_runs, len(per_run)),
                     "no": "**no**"}[met]
            lines.append("| gfxid diff %s, 300,000 entries a side: < 1 s | %s | %.3f s | %s | %s |" % (
                op, label, runs.best[key] / 1e9, ", ".join("%.3f" % v for v in per_run), shown))
    summary = "Met in every run: %d; in some runs only: %d; missed: %d." % (
        counts["yes"], counts["in some runs"], counts["no"])
    return [summary, ""] + lines


def family_sections(md, tree, runs, charts, chart_rel, extra, title_suffix="", chart_prefix=""):
    for family, title in FAMILIES:
        if family not in tree:
            continue
        md.append("## %s%s" % (title, title_suffix))
        md.append("")
        for op in ops_in_order(family, tree[family]):
            by_size = tree[family][op]
            spreads = {(k[3], k[2]): v for k, v in runs.spread.items() if k[0] == family and k[1] == op}
            md.append("### `%s`%s" % (op, title_suffix))
            md.append("")
            if (family, op) in OPERATIONS:
                md.append(OPERATIONS[(family, op)] + ".")
                md.append("")
            md.extend(table(by_size, variants_in_order(by_size), spreads))
            md.append("")
            if charts and (family == "listener" or (family == "notify" and op == "trigger")):
                variants = variants_in_order(by_size)
                series = []
                for v in variants:
                    pts = [(int(s), by_size[s][v]) for s in sorted(by_size, key=size_key) if v in by_size[s]]
                    series.append((v, pts))
                png = "%s%s_%s.png" % (chart_prefix, family, op)
                ylabel = "ns per element" if family == "listener" else "ns per pass"
                if gnuplot_chart(os.path.join(charts, png), "%s: %s" % (title, op), ylabel, series):
                    md.append("![%s %s](%s/%s)" % (title, op, chart_rel, png))
                    md.append("")
            if family == "registry" and op == "construct":
                names = {k[3]: v for k, v in extra.items()
                         if k[0] == "registry" and k[1] == "construct" and k[2] == "ravelin"}
                total = names.get("all20")
                ours = by_size.get("all20", {}).get("ravelin")
                if total and ours:
                    md.append("All twenty registries: %s for %d static names, %.0f ns per name."
                              % (fmt_time(ours), total, ours / total))
                    md.append("")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("charts")
    ap.add_argument("--run", action="append", required=True, help="a JSON run of the main build")
    ap.add_argument("--second-run", action="append", default=[],
                    help="a JSON run of the second build (other code placement)")
    ap.add_argument("--main-label", default="main build")
    ap.add_argument("--second-label", default="second build")
    ap.add_argument("--notes", help="markdown appended after the tables")
    ap.add_argument("--meta", action="append", default=[], help="KEY=VALUE lines for the run's header")
    args = ap.parse_args()

    main_runs = Runs(args.run)
    tree = group(main_runs.best)
    builds = [(args.main_label, main_runs, tree)]
    second_runs = Runs(args.second_run) if args.second_run else None
    if second_runs:
        builds.append((args.second_label, second_runs, group(second_runs.best)))
    os.makedirs(args.charts, exist_ok=True)
    chart_rel = os.path.relpath(args.charts, os.path.dirname(os.path.abspath(args.out)))

    md = ["# ravelin benchmarks", ""]
    md.append("Generated by `scripts/bench` from %d runs of every benchmark%s on one machine. "
              "Do not edit: run `scripts/bench` again."
              % (len(args.run), " and %d runs of the listener set in a second build" % len(args.second_run)
                 if second_runs else ""))
    md.append("")
    md.append("## The run")
    md.append("")
    md.append("| | |")
    md.append("|---|---|")
    for item in args.meta:
        k, _, v = item.partition("=")
        md.append("| %s | %s |" % (k, v))
    for label, runs, _ in builds:
        for k in ("compiler", "flags", "library_build_type", "num_cpus", "mhz_per_cpu"):
            if k in runs.context:
                md.append("| %s: benchmark context `%s` | %s |" % (label, k, runs.context[k]))
    md.append("")
    md.append("Each cell: the time per operation (the lower of the runs' medians), then in parentheses "
              "its ratio to the best peer and to the limit line of the same row (lower is better; the "
              "best peer shows 1.00), then after Δ how far the runs' medians lie apart (the higher over "
              "the lower, minus one); a spread above %d%% is in bold: that figure does not reproduce "
              "to better than that on this machine. The library's own row is in bold. Peers are what an "
              "engineer would otherwise use; the limit is the least work the job could cost (see the "
              "notes at the end)." % int(100 * UNSTABLE))
    md.append("")
    md.append("## Goals")
    md.append("")
    md.append("Each goal is checked on every run by itself; \"run by run\" lists the ratio in each run, "
              "in the order the runs were made, and \"figure\" the ratio of the figures shown in the tables.")
    md.append("")
    md.extend(goals(builds))
    md.append("")

    family_sections(md, tree, main_runs, args.charts, chart_rel, main_runs.extra)
    if second_runs:
        family_sections(md, builds[1][2], second_runs, None, chart_rel, second_runs.extra,
                        title_suffix=" (%s)" % args.second_label)

    # The instruction counts are scripts/bench-icount's section of the same
    # file: kept as they are, before the notes.
    counts_begin = "<!-- instruction counts: generated by scripts/bench-icount; do not edit -->"
    counts_end = "<!-- end of instruction counts -->"
    if os.path.exists(args.out):
        with open(args.out) as f:
            old = f.read()
        if counts_begin in old and counts_end in old:
            block = old[old.index(counts_begin):old.index(counts_end) + len(counts_end)]
            md.append(block)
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
