#!/usr/bin/env python3
"""Writes a .tar.gz or .zip whose bytes depend only on the files put in it.

Usage: archive.py OUTPUT PREFIX ENTRY...
       archive.py OUTPUT PREFIX <ENTRIES   (each ended by a NUL byte)

Each ENTRY is PATH, stored as PREFIX/PATH, or NAME=PATH, stored as
PREFIX/NAME; a NAME ending in .txt gets CR LF line ends, for Windows. The
members go in sorted by name, owned by root, with mode 755 for files the
builder may run and 644 for the rest, and with the time SOURCE_DATE_EPOCH
gives, which must be set. The format follows OUTPUT's ending.
"""

import gzip
import io
import os
import sys
import tarfile
import time
import zipfile


def entries(prefix, args):
    """(member name, contents, mode) for every ENTRY, sorted by member name."""
    members = []
    for arg in args:
        name, _, path = arg.rpartition("=")
        name = name or path
        with open(path, "rb") as source:
            data = source.read()
        if name.endswith(".txt"):
            data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        mode = 0o755 if os.stat(path).st_mode & 0o100 else 0o644
        members.append((prefix + "/" + name, data, mode))
    return sorted(members)


def directories(members):
    """Every folder the members lie in, so that unpacking makes them 755."""
    folders = set()
    for name, _, _ in members:
        parts = name.split("/")[:-1]
        for i in range(1, len(parts) + 1):
            folders.add("/".join(parts[:i]))
    return sorted(folders)


def write_tar(output, members, epoch):
    def info(name, kind, mode, size=0):
        item = tarfile.TarInfo(name)
        item.type, item.mode, item.size, item.mtime = kind, mode, size, epoch
        item.uid = item.gid = 0
        item.uname = item.gname = "root"
        return item

    items = [(info(d, tarfile.DIRTYPE, 0o755), None) for d in directories(members)]
    items += [(info(n, tarfile.REGTYPE, m, len(d)), d) for n, d, m in members]
    items.sort(key=lambda item: item[0].name)
    with open(output, "wb") as raw, gzip.GzipFile(
        filename="", mode="wb", fileobj=raw, mtime=epoch, compresslevel=9
    ) as packed, tarfile.open(fileobj=packed, mode="w", format=tarfile.GNU_FORMAT) as tar:
        for item, data in items:
            tar.addfile(item, io.BytesIO(data) if data is not None else None)


def write_zip(output, members, epoch):
    # A zip keeps local time to two seconds, from 1980 on.
    stamp = time.gmtime(max(epoch, 315532800))[:6]
    with zipfile.ZipFile(output, "w") as archive:
        for name, data, mode in members:
            item = zipfile.ZipInfo(name, stamp)
            item.compress_type = zipfile.ZIP_DEFLATED
            item.create_system = 3  # Unix, so that the mode below counts
            item.external_attr = (0o100000 | mode) << 16
            archive.writestr(item, data, compresslevel=9)


def main():
    if len(sys.argv) < 3 or "SOURCE_DATE_EPOCH" not in os.environ:
        sys.exit(__doc__)
    output, prefix = sys.argv[1], sys.argv[2]
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    listed = sys.argv[3:] or [e for e in sys.stdin.buffer.read().decode().split("\0") if e]
    members = entries(prefix, listed)
    if output.endswith(".tar.gz"):
        write_tar(output, members, epoch)
    elif output.endswith(".zip"):
        write_zip(output, members, epoch)
    else:
        sys.exit("archive.py: OUTPUT must end in .tar.gz or .zip")


if __name__ == "__main__":
    main()
