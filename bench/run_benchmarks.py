#!/usr/bin/env python3
"""Runs every benchmark and ends with one table: each figure of ours beside
its anchor's, measured in the same run, their ratio and what it means.

The benchmarks' own tables and messages go to the raw file it names. Every
program they start runs in a scratch folder of its own, so the folder this
runs in (a checkout with a user's forms) is never written.

usage: run_benchmarks.py [--quick] BUILD RAW_FILE [PACKAGED_BUILD] [PAGE]
  BUILD           the release tree (its bench/ folder)
  RAW_FILE        where the raw tables go
  PACKAGED_BUILD  the shared-linked programs' tree (given to the build as
                  QOR_PACKAGED_BUILD; named here only for the table's note)
  PAGE            the page's folder (build/web), measured when it and
                  headless Chromium are there
  --quick         a few rounds of each, to check that everything runs
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(command, raw, environment):
    """Runs a command, its output appended to the raw file; False on failure."""
    raw.write("\n$ " + " ".join(command) + "\n")
    raw.flush()
    result = subprocess.run(command, stdout=raw, stderr=subprocess.STDOUT, env=environment)
    return result.returncode == 0


def google_benchmark(binary, raw, environment, quick, scratch):
    """The named counters of each benchmark, by its name (an error's message instead)."""
    out = os.path.join(scratch, os.path.basename(binary) + ".json")
    command = [binary, "--benchmark_out=" + out, "--benchmark_out_format=json"]
    if quick:
        command.append("--benchmark_min_time=0.01")
    run(command, raw, environment)
    try:
        with open(out) as file:
            entries = json.load(file)["benchmarks"]
    except (OSError, ValueError, KeyError):
        return {}
    return {entry["name"]: entry for entry in entries}


def door_crowd(binary, raw, environment, quick, scratch):
    out = os.path.join(scratch, "door_crowd.txt")
    run([binary, "3" if quick else "200", out], raw, environment)
    figures = {}
    if os.path.exists(out):
        with open(out) as file:
            for line in file:
                name, value = line.split()
                figures[name] = float(value)
    return figures


def page(directory, raw, environment):
    """The page's download and first picture, or why they were not measured."""
    script = os.path.join(SOURCE, "web", "test", "page_bench.js")
    if not directory or not os.path.exists(os.path.join(directory, "index.html")):
        return "not measured: run make web"
    if not shutil.which("node") or not os.path.exists("/usr/bin/chromium") or not os.path.isdir(
            os.path.join(SOURCE, "web", "test", "node_modules", "playwright-core")):
        return "not measured: run make web-test-deps"
    raw.write("\n$ node " + script + " " + directory + "\n")
    raw.flush()
    result = subprocess.run(["node", script, directory], capture_output=True, text=True,
                            env=environment)
    raw.write(result.stdout + result.stderr)
    download = re.search(r"gzip -9: ([\d.]+) KiB", result.stdout)
    first = re.search(r"first picture after navigation start: median ([\d.]+) ms", result.stdout)
    if result.returncode != 0 or not download or not first:
        return "not measured: page_bench.js failed (see the raw file)"
    return {"download_KiB": float(download.group(1)), "first_ms": float(first.group(1))}


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, ours, anchor, ratio, meaning):
        self.rows.append((figure, ours, anchor, ratio, meaning))

    def missing(self, figure, why):
        self.rows.append((figure, "-", "-", "-", why))

    def text(self):
        header = ("Figure", "Ours", "Anchor", "Ratio", "What it means")
        widths = [max(len(row[column]) for row in self.rows + [header]) for column in range(4)]
        lines = []
        for row in [header, None] + self.rows:
            if row is None:
                lines.append("  ".join("-" * width for width in widths) + "  " + "-" * 13)
                continue
            cells = [row[0].ljust(widths[0])] + [row[c].rjust(widths[c]) for c in (1, 2, 3)]
            lines.append("  ".join(cells) + "  " + row[4])
        return "\n".join(lines)


def times(ratio):
    return "%.2fx" % ratio


def counters(results, name):
    """A benchmark's counters (its name up to the first /), or None when it
    did not run or was skipped."""
    for full, entry in results.items():
        if full == name or (full.split("/")[0] == name and "/" not in name):
            return None if entry.get("error_occurred") else entry
    return None


def bytes_rows(table, ncurses):
    runs = [("appgen Courier run", 0), ("litview run", 1)]
    for label, program in runs:
        for colours, true_colour in (("16 colours", 0), ("24-bit", 1)):
            figure = "Bytes of a whole %s, %s" % (label, colours)
            entry = counters(ncurses, "Ours/program:%d/truecolour:%d" % (program, true_colour))
            if entry is None:
                table.missing(figure, "not measured (see the raw file)")
                continue
            ratio = entry["ratio"]
            change = "fewer" if ratio < 1 else "more"
            table.add(figure, "%d B" % entry["bytes"], "%d B ncurses" % entry["ncurses_bytes"],
                      times(ratio), "%.0f%% %s bytes than ncurses, same frames" %
                      (abs(1 - ratio) * 100, change))


def start_rows(table, ncurses, packaged):
    start = counters(ncurses, "FirstPictureAfterExec")
    if start is None:
        table.missing("First picture after exec", "not measured (see the raw file)")
        return
    builds = [("", "release build, static", "floor", "a one-line C++ program, static")]
    if "packaged_appgen_ms" in start:
        builds.append(("packaged_", "packaged build, shared", "shared_floor",
                       "a one-line C++ program, same shared libraries"))
    for prefix, build, floor, floor_words in builds:
        for program in ("appgen", "litview"):
            ours = prefix + program
            ms = "%.2f ms" % start[ours + "_ms"]
            figure = "First picture, %s (%s)" % (program, build)
            table.add(figure, ms, "%.2f ms dialog" % start["dialog_ms"],
                      times(start[ours + "_vs_dialog"]), "of dialog --msgbox's time")
            table.add(figure, ms, "%.2f ms floor" % start[floor + "_ms"],
                      times(start[ours + "_vs_" + floor]), "of " + floor_words)
    if "packaged_appgen_ms" not in start:
        for program in ("appgen", "litview"):
            table.missing("First picture, %s (packaged build, shared)" % program,
                          "not measured: no programs in %s (make programs)" % packaged)
    for program in ("appgen", "litview"):
        table.add("Peak memory at the first picture, " + program,
                  "%d kB" % start[program + "_peak_kB"], "%d kB dialog" % start["dialog_peak_kB"],
                  times(start[program + "_peak_kB"] / start["dialog_peak_kB"]),
                  "of dialog's resident memory")


def echo_rows(table, ncurses):
    echo = counters(ncurses, "KeyEcho")
    if echo is None:
        table.missing("Key echo", "not measured (see the raw file)")
        return
    for program in ("appgen", "litview"):
        ours = echo[program + "_median_us"]
        figure = "Key echo, median, " + program
        table.add(figure, "%.0f us" % ours, "%.0f us dialog" % echo["dialog_median_us"],
                  times(ours / echo["dialog_median_us"]), "of dialog --inputbox's echo")
        table.add(figure, "%.0f us" % ours, "%.0f us cat" % echo["raw_cat_median_us"],
                  times(ours / echo["raw_cat_median_us"]),
                  "of cat on a raw terminal (the pty's own floor)")


def idle_rows(table, ncurses):
    idle = counters(ncurses, "IdleFiveSeconds")
    if idle is None:
        table.missing("Idle processor time", "not measured (see the raw file)")
        return
    seconds = 0.1 if os.environ.get("QOR_BENCH_QUICK") else 5
    anchor = idle["dialog_processor_ms"]
    for name, label in (("appgen", "appgen"), ("appgen_soft_blink", "appgen, --blink=soft"),
                        ("litview", "litview")):
        ours = idle[name + "_processor_ms"]
        table.add("Idle processor time, %g s, %s" % (seconds, label), "%.2f ms" % ours,
                  "%.2f ms dialog" % anchor, times(ours / anchor) if anchor > 0 else "-",
                  "none at all" if ours == 0 else "processor time while nobody types")


def door_rows(table, doors):
    if not doors:
        table.missing("Doors at once", "not measured (see the raw file)")
        return
    count = "%d doors at once" % doors["doors"]
    table.add(count + ", forms right", "%d of %d" % (doors["forms_right"], doors["doors"]),
              "%d of 1 alone" % doors["alone_forms_right"], "-",
              "every caller's form byte for byte" if doors["forms_right"] == doors["doors"]
              else "SOME FORMS WRONG")
    for key, label, unit in (("peak_kB", "peak memory per door", "kB"),
                             ("processor_ms", "processor time per run", "ms")):
        crowd, alone = doors["crowd_" + key], doors["alone_" + key]
        table.add("%s, %s" % (count, label), "%.1f %s" % (crowd, unit),
                  "%.1f %s alone" % (alone, unit), times(crowd / alone) if alone else "-",
                  "median door in the crowd against one door alone")
    table.add(count + ", idle at an answer field", "%d ticks" % doors["crowd_idle_ticks"],
              "%d ticks alone" % doors["alone_idle_ticks"], "-",
              "clock ticks of all doors together while nobody types")


def page_rows(table, measured):
    if isinstance(measured, str):
        table.missing("The page: download and first picture", measured)
        return
    table.add("The page: whole download, gzip -9", "%.1f KiB" % measured["download_KiB"],
              "250 KB aim", times(measured["download_KiB"] * 1024 / 250000), "of the aim")
    table.add("The page: first picture after navigation", "%.0f ms" % measured["first_ms"],
              "150 ms aim", times(measured["first_ms"] / 150), "of the aim")


def main(arguments):
    quick = "--quick" in arguments
    arguments = [a for a in arguments if a != "--quick"]
    if len(arguments) < 2:
        sys.exit(__doc__)
    build, raw_path = arguments[0], arguments[1]
    packaged = arguments[2] if len(arguments) > 2 else ""
    page_directory = arguments[3] if len(arguments) > 3 else ""
    environment = dict(os.environ)
    if quick:
        environment["QOR_BENCH_QUICK"] = "1"
        os.environ["QOR_BENCH_QUICK"] = "1"
    bench = os.path.join(build, "bench")
    with tempfile.TemporaryDirectory(prefix="qor-bench-") as scratch, open(raw_path, "w") as raw:
        google_benchmark(os.path.join(bench, "console_bench"), raw, environment, quick, scratch)
        google_benchmark(os.path.join(bench, "appgen_bench"), raw, environment, quick, scratch)
        ncurses = google_benchmark(os.path.join(bench, "ncurses_compare"), raw, environment,
                                   quick, scratch)
        doors = door_crowd(os.path.join(bench, "door_crowd_bench"), raw, environment, quick,
                           scratch)
        measured_page = page(page_directory, raw, environment)
    table = Table()
    bytes_rows(table, ncurses)
    start_rows(table, ncurses, packaged)
    echo_rows(table, ncurses)
    idle_rows(table, ncurses)
    door_rows(table, doors)
    page_rows(table, measured_page)
    print("The benchmarks' own tables: " + raw_path)
    print()
    print(table.text())


if __name__ == "__main__":
    main(sys.argv[1:])
