#!/usr/bin/env python3
"""The Windows programs as released: windows_release_test.py BUILD SOURCE FOLDER.

Each .exe imports nothing beyond what every Windows has, carries PE's
hardening and no time stamp; the release archive (packed here twice, the
second time from copies made later) holds both programs as built and the
texts in CR LF, the same bytes both times.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

SYSTEM_DLLS = {"KERNEL32.dll", "msvcrt.dll", "ADVAPI32.dll"}
HARDENING = {"HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT"}
PROGRAMS = ["appgen/appgen.exe", "litview/litview.exe"]
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def check_program(path):
    headers = subprocess.run(["x86_64-w64-mingw32-objdump", "-p", path], capture_output=True,
                             text=True, check=True).stdout.splitlines()
    dlls = {line.split("DLL Name:")[1].strip() for line in headers if "DLL Name:" in line}
    check(dlls and dlls <= SYSTEM_DLLS, f"{path} imports {sorted(dlls - SYSTEM_DLLS)}")
    flags = {line.strip() for line in headers}
    check(HARDENING <= flags, f"{path} lacks {sorted(HARDENING - flags)}")
    stamp = [line for line in headers if line.startswith("Time/Date")]
    check(stamp and stamp[0].split()[-1] == "1970", f"{path} has a time stamp: {stamp}")


def pack(source, folder, output, files):
    subprocess.run([sys.executable, os.path.join(source, "cmake", "windows_zip.py"), output, folder,
                    source] + files, check=True)
    with open(output, "rb") as archive:
        return archive.read()


def main(build, source, folder):
    for program in PROGRAMS:
        check_program(os.path.join(build, program))
    files = [os.path.join(build, p) for p in PROGRAMS] + [
        os.path.join(source, "docs", "windows", "README.txt"), os.path.join(source, "LICENSE")]
    with tempfile.TemporaryDirectory() as scratch:
        first = pack(source, folder, os.path.join(scratch, "first.zip"), files)
        time.sleep(1.1)
        copies = []
        for path in files:
            copy = os.path.join(scratch, os.path.basename(path))
            shutil.copyfile(path, copy)
            copies.append(copy)
        second = pack(source, folder, os.path.join(scratch, "second.zip"), copies)
        check(first == second, "two packings differ")
        with zipfile.ZipFile(os.path.join(scratch, "first.zip")) as archive:
            names = [f"{folder}/{os.path.basename(path)}" for path in files]
            check(archive.namelist() == names, f"members {archive.namelist()}")
            for name, path in zip(names, files):
                with open(path, "rb") as original:
                    expected = original.read()
                if not name.endswith(".exe"):
                    expected = expected.replace(b"\n", b"\r\n")
                check(archive.read(name) == expected, f"{name} is not its file as released")
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
