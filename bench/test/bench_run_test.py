#!/usr/bin/env python3
"""make bench's run, quick, in a folder that stands for a user's checkout
with a form of each kind: the forms are untouched afterwards, the raw tables
are in the file named, and the run ends with the summary table, a row for
each figure with ours, the anchor's and the ratio (or why it was not
measured).

usage: bench_run_test.py RUN_BENCHMARKS BUILD PACKAGED_BUILD
"""
import os
import re
import subprocess
import sys
import tempfile

FORMS = {
    "qor-app.art": b"An artist's form, typed by hand\r\n",
    "qor-app.CUR": b"A courier's form\r\n\x1a",
    "qor-app.dis": b"A distro site's form\r\n",
}

# Each figure the table gives: the start of its first column.
FIGURES = [
    "Bytes of a whole appgen Courier run",
    "Bytes of a whole litview run",
    "First picture, appgen (release build, static)",
    "First picture, litview (release build, static)",
    "First picture, appgen (packaged build, shared)",
    "First picture, litview (packaged build, shared)",
    "Peak memory at the first picture",
    "Key echo, median, appgen",
    "Key echo, median, litview",
    "Idle processor time",
    "3 doors at once",
    "The page",
]

MEASURED = re.compile(r"^(?P<figure>.+?)\s{2,}(?P<ours>[\d.]+ (?:of \d+|\S+))\s{2,}"
                      r"(?P<anchor>[\d.]+ \S+.*?)\s{2,}(?P<ratio>[\d.]+x|-)\s{2,}(?P<meaning>\S.*)$")
NOT_MEASURED = re.compile(r"^(?P<figure>.+?)\s{2,}-\s+-\s+-\s{2,}not measured: .+$")


def main(run_benchmarks, build, packaged):
    failures = []
    with tempfile.TemporaryDirectory(prefix="qor-checkout-") as checkout:
        for name, content in FORMS.items():
            with open(os.path.join(checkout, name), "wb") as form:
                form.write(content)
        raw = os.path.join(checkout, "raw-tables.txt")
        result = subprocess.run(
            [sys.executable, run_benchmarks, "--quick", build, raw, packaged],
            cwd=checkout, capture_output=True, text=True, timeout=600)
        if result.returncode != 0:
            failures.append("the run failed: %s" % result.stderr)
        for name, content in FORMS.items():
            with open(os.path.join(checkout, name), "rb") as form:
                if form.read() != content:
                    failures.append(name + " was changed")
        left = sorted(set(os.listdir(checkout)) - set(FORMS) - {"raw-tables.txt"})
        if left:
            failures.append("files left in the checkout: %s" % left)
        with open(raw) as tables:
            if "FirstPictureAfterExec" not in tables.read():
                failures.append("the raw file lacks the benchmarks' tables")

    lines = result.stdout.rstrip("\n").split("\n")
    if "The benchmarks' own tables: " + raw not in lines:
        failures.append("the raw file is not named")
    if "WARNING" in result.stdout:
        failures.append("a warning reached the summary")
    header = [i for i, line in enumerate(lines) if line.startswith("Figure ")]
    if len(header) != 1 or not set(lines[header[0] + 1]) <= {"-", " "}:
        failures.append("no table header at the end:\n" + result.stdout)
        header = [len(lines)]
    rows = lines[header[0] + 2:]
    for row in rows:
        if not (MEASURED.match(row) or NOT_MEASURED.match(row)):
            failures.append("a row without ours, anchor and ratio: " + row)
    for figure in FIGURES:
        if not any(row.startswith(figure) for row in rows):
            failures.append("no row for " + figure)
    for failure in failures:
        print("FAIL: " + failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
