#!/usr/bin/env python3
"""Checks that a source archive holds exactly COMMIT's files: every member
byte-identical to the committed file with the same executable bit, none missing
but those .gitattributes marks export-ignore, none added. Names are compared as
the bytes git gives them, whatever their encoding.

Usage: source_archive_matches.py ARCHIVE.tar.gz COMMIT [REPO]
"""

import os
import subprocess
import sys
import tarfile
import tempfile


def git(repo, *args, data=None, env=None):
    """What git writes for ARGS in REPO; where it fails, the check fails with git's words."""
    done = subprocess.run(["git", "-C", repo, *args], input=data, capture_output=True, env=env)
    if done.returncode != 0:
        sys.exit(f"git {' '.join(args)} failed in {repo} (status {done.returncode}): "
                 + done.stderr.decode("utf-8", "backslashreplace").strip())
    return done.stdout


def shown(path):
    """PATH, bytes, as a message can show it."""
    return path.decode("utf-8", "backslashreplace")


def committed(repo, commit):
    """{path: (executable, bytes)} for every file of COMMIT that is released."""
    files = {}
    for entry in git(repo, "ls-tree", "-r", "-z", commit).split(b"\0"):
        if entry:
            meta, path = entry.split(b"\t", 1)
            mode, kind, blob = meta.split()
            files[path] = (mode == b"100755", blob.decode(), kind)
    # A path is left out if it or a folder above it is marked export-ignore
    # by the commit's own .gitattributes, read through an index of the commit.
    prefixes = sorted({b"/".join(p.split(b"/")[:i + 1]) for p in files for i in range(p.count(b"/") + 1)})
    with tempfile.TemporaryDirectory() as work:
        # By its full path: git starts in REPO, and a relative TMPDIR gives a relative one.
        env = dict(os.environ, GIT_INDEX_FILE=os.path.join(os.path.abspath(work), "index"))
        git(repo, "read-tree", commit, env=env)
        marks = git(repo, "check-attr", "--cached", "-z", "--stdin", "export-ignore",
                    data=b"\0".join(prefixes), env=env).split(b"\0")
    ignored = {marks[i] for i in range(0, len(marks) - 2, 3) if marks[i + 2] == b"set"}
    released = {}
    for path, (executable, blob, kind) in files.items():
        parts = path.split(b"/")
        if any(b"/".join(parts[:i + 1]) in ignored for i in range(len(parts))):
            continue
        if kind != b"blob":
            sys.exit(f"{shown(path)}: a {kind.decode()}, which a source archive cannot hold")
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
    # Each member's name back as the bytes the archive holds.
    with tarfile.open(archive, encoding="utf-8", errors="surrogateescape") as tar:
        names = {m: m.name.encode("utf-8", "surrogateescape") for m in tar}
        top = {name.split(b"/")[0] for name in names.values()}
        if len(top) != 1:
            sys.exit(f"{archive}: more than one top folder: {sorted(map(shown, top))}")
        for member, name in names.items():
            path = name.partition(b"/")[2]
            if member.isdir():
                continue
            if not member.isfile() or path not in expected:
                problems.append(f"extra: {shown(path)}")
                continue
            found.add(path)
            executable, data = expected[path]
            if tar.extractfile(member).read() != data:
                problems.append(f"differs: {shown(path)}")
            elif bool(member.mode & 0o100) != executable:
                problems.append(f"mode differs: {shown(path)}")
    problems += [f"missing: {shown(path)}" for path in sorted(set(expected) - found)]
    if problems:
        sys.exit(f"{archive} is not {commit}:\n" + "\n".join(problems))
    print(f"{archive}: {len(found)} files, each as committed in {commit}")


if __name__ == "__main__":
    main()
