#!/usr/bin/env python3
"""Makes the Windows release archive, the same bytes on every build.

windows_zip.py OUTPUT FOLDER SOURCE FILE...: OUTPUT holds each FILE under
FOLDER/, in the order given, dated SOURCE_DATE_EPOCH where that is set,
else at the time of the last commit of the tree SOURCE (else 1980-01-01),
with fixed attributes and no extra fields. Every FILE but the programs
(*.exe) is a text for Windows: its line ends become CR LF.
"""
import os
import subprocess
import sys
import time
import zipfile

ZIP_EPOCH = 315532800  # 1980-01-01, the first date a zip entry can hold


def release_epoch(source):
    if os.environ.get("SOURCE_DATE_EPOCH"):
        return int(os.environ["SOURCE_DATE_EPOCH"])
    try:
        commit = subprocess.run(["git", "-C", source, "log", "-1", "--format=%ct"],
                                capture_output=True, text=True, check=True)
        return int(commit.stdout.strip())
    except (OSError, ValueError, subprocess.CalledProcessError):
        return ZIP_EPOCH


def entry(folder, path, epoch):
    info = zipfile.ZipInfo(f"{folder}/{os.path.basename(path)}",
                           date_time=time.gmtime(max(epoch, ZIP_EPOCH))[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 0  # MS-DOS: no Unix owner or mode
    info.external_attr = 0x20  # the archive attribute alone
    return info


def content(path):
    with open(path, "rb") as source:
        data = source.read()
    if not path.endswith(".exe"):
        data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
    return data


def main(output, folder, source, *files):
    epoch = release_epoch(source)
    with zipfile.ZipFile(output + ".part", "w") as archive:
        for path in files:
            archive.writestr(entry(folder, path, epoch), content(path), compresslevel=9)
    os.replace(output + ".part", output)


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    main(*sys.argv[1:])
