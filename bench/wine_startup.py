#!/usr/bin/env python3
"""Start to first picture of the Windows programs under wine, on a
pseudo-terminal, against a trivial console program under the same wine.

wine_startup.py [WINDOWS_BUILD]   (default build/windows; make windows
first). The prefix is the Windows build's own, warm once before timing.
Prints the median and the least of a few runs each, and the sizes of the
programs and the release archive.
"""
import os
import pty
import re
import select
import signal
import statistics
import subprocess
import sys
import tempfile
import time

RUNS = 9
TRIVIAL = b'#include <stdio.h>\nint main(void) { puts("ready"); return 0; }\n'
CSI = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


def seconds_to(argv, marker, environment):
    """Seconds from the start of `argv` until the terminal shows `marker`."""
    start = time.monotonic()
    pid, terminal = pty.fork()
    if pid == 0:
        os.execvpe(argv[0], argv, environment)
    shown = b""
    while marker not in CSI.sub(b"", shown):
        ready, _, _ = select.select([terminal], [], [], 30)
        if not ready:
            break
        try:
            shown += os.read(terminal, 65536)
        except OSError:
            break
    took = time.monotonic() - start
    if marker not in CSI.sub(b"", shown):
        sys.exit(f"{argv[-1]} never showed {marker.decode()}:\n{shown.decode(errors='replace')}")
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(terminal)
    return took


def main(build):
    build = os.path.abspath(build)
    environment = dict(os.environ, WINEPREFIX=os.path.join(build, "wine-prefix"),
                       WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
                       TERM="xterm-256color")
    with tempfile.TemporaryDirectory() as scratch:
        source = os.path.join(scratch, "trivial.c")
        trivial = os.path.join(scratch, "trivial.exe")
        with open(source, "wb") as file:
            file.write(TRIVIAL)
        subprocess.run(["x86_64-w64-mingw32-gcc-posix", "-O2", "-static", source, "-o", trivial],
                       check=True)
        programs = [
            ("trivial console program", trivial, b"ready"),
            ("appgen", os.path.join(build, "appgen", "appgen.exe"), b"lick"),
            ("litview", os.path.join(build, "litview", "litview.exe"), b"Quit"),
        ]
        seconds_to(["wine", trivial], b"ready", environment)  # warm wine once
        for name, path, marker in programs:
            times = [seconds_to(["wine", path], marker, environment) for _ in range(RUNS)]
            print(f"{name:24} first picture: median {statistics.median(times) * 1000:6.0f} ms,"
                  f" least {min(times) * 1000:6.0f} ms")
    for name in ["appgen/appgen.exe", "litview/litview.exe"]:
        print(f"{name:24} {os.path.getsize(os.path.join(build, name)):>9} bytes")
    for name in sorted(os.listdir(build)):
        if name.endswith("-win64.zip"):
            print(f"{name:24} {os.path.getsize(os.path.join(build, name)):>9} bytes")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "build/windows")
