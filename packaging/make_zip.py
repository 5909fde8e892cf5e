#!/usr/bin/env python3
"""Writes a .zip whose bytes depend only on the files put in it.

Usage: make_zip.py OUTPUT.zip PREFIX NAME=PATH...

Each PATH is stored as PREFIX/NAME; a NAME ending in .txt gets CR LF line
ends, for Windows. The members go in sorted by name, with mode 755 for files
the builder may run and 644 for the rest, and with the time SOURCE_DATE_EPOCH
gives, which must be set.
"""

import os
import sys
import time
import zipfile


def entries(prefix, args):
    """(member name, contents, mode) for every ENTRY, sorted by member name."""
    members = []
    for arg in args:
        name, _, path = arg.partition("=")
        with open(path, "rb") as source:
            data = source.read()
        if name.endswith(".txt"):
            data = data.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
        mode = 0o755 if os.stat(path).st_mode & 0o100 else 0o644
        members.append((prefix + "/" + name, data, mode))
    return sorted(members)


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
    entries_given = sys.argv[3:]
    if not entries_given or any("=" not in e for e in entries_given) or \
            "SOURCE_DATE_EPOCH" not in os.environ:
        sys.exit(__doc__)
    output, prefix = sys.argv[1], sys.argv[2]
    write_zip(output, entries(prefix, entries_given), int(os.environ["SOURCE_DATE_EPOCH"]))


if __name__ == "__main__":
    main()
