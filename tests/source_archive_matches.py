#!/usr/bin/env python3
"""Checks that a source archive holds exactly COMMIT's files: every member
byte-identical to the committed file with the same executable bit, none missing
but those .gitattributes marks export-ignore, none added.

Usage: source_archive_matches.py ARCHIVE.tar.gz COMMIT [REPO]
"""

import os
import subprocess
import sys
import tarfile
import tempfile


def git(repo, *args, data=None, env=None):
    return subprocess.run(["git", "-C", repo, *args], input=data, capture_output=True,
                          check=True, env=env).stdout


def committed(repo, commit):
    """{path: (executable, bytes)} for every file of COMMIT that is released."""
    files = {}
    for entry in git(repo, "ls-tree", "-r", "-z", commit).split(b"\0"):
        if entry:
            meta, path = entry.split(b"\t", 1)
            mode, kind, blob = meta.split()
            files[path.decode()] = (mode == b"100755", blob.decode(), kind)
    # A path is left out if it or a folder above it is marked export-ignore
    # by the commit's own .gitattributes, read through an index of the commit.
    prefixes = sorted({"/".join(p.split("/")[:i + 1]) for p in files for i in range(p.count("/") + 1)})
    with tempfile.TemporaryDirectory() as work:
        env = dict(os.environ, GIT_INDEX_FILE=os.path.join(work, "index"))
        git(repo, "read-tree", commit, env=env)
        marks = git(repo, "check-attr", "--cached", "-z", "--stdin", "export-ignore",
                    data="\0".join(prefixes).encode(), env=env).split(b"\0")
    ignored = {marks[i].decode() for i in range(0, len(marks) - 2, 3) if marks[i + 2] == b"set"}
    released = {}
    for path, (executable, blob, kind) in files.items():
        parts = path.split("/")
        if any("/".join(parts[:i + 1]) in ignored for i in range(len(parts))):
            continue
        if kind != b"blob":
            sys.exit(f"{path}: a {kind.decode()}, which a source archive cannot hold")
        released[path] = (executable, git(repo, "cat-file", "blob", blob))
    return released


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    archive, commit = sys.argv[1], sys.argv[2]
    repo = sys.argv[3] if len(sys.argv) == 4 else "."
    expected = committed(repo, commit)
    problems = []
    found = set()
    with tarfile.open(archive) as tar:
        top = {m.name.split("/")[0] for m in tar}
        if len(top) != 1:
            sys.exit(f"{archive}: more than one top folder: {sorted(top)}")
        for member in tar:
            path = member.name.partition("/")[2]
            if member.isdir():
                continue
            if not member.isfile() or path not in expected:
                problems.append(f"extra: {path}")
                continue
            found.add(path)
            executable, data = expected[path]
            if tar.extractfile(member).read() != data:
                problems.append(f"differs: {path}")
            elif bool(member.mode & 0o100) != executable:
                problems.append(f"mode differs: {path}")
    problems += [f"missing: {path}" for path in sorted(set(expected) - found)]
    if problems:
        sys.exit(f"{archive} is not {commit}:\n" + "\n".join(problems))
    print(f"{archive}: {len(found)} files, each as committed in {commit}")


if __name__ == "__main__":
    main()
