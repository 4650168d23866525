"""Packs a folder into a zip whose bytes depend only on the files' names and contents: entries in
name order under the folder's own name, each dated the given time, files 0644 and folders 0755.
Usage: python3 zip-folder.py FOLDER ZIP SECONDS_SINCE_1970"""
import os
import sys
import time
import zipfile
from pathlib import Path

folder, archive, seconds = Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3])
# A zip's times are local ones from 1980 on.
stamp = max(time.gmtime(seconds), time.gmtime(315532800))[:6]


def entry(name, mode):
    info = zipfile.ZipInfo(name, stamp)
    info.external_attr = mode << 16
    info.create_system = 3
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


with zipfile.ZipFile(archive, "w") as out:
    for path in sorted([folder, *folder.rglob("*")]):
        name = path.relative_to(folder.parent).as_posix()
        if path.is_dir():
            out.writestr(entry(name + "/", 0o40755), b"")
        else:
            out.writestr(entry(name, 0o100644), path.read_bytes(), compresslevel=9)
