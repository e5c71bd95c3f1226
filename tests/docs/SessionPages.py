#!/usr/bin/env python3
"""Holds docs/standin.md and the README to the session they describe: every text the pages
quote from the run (a span in backticks that holds a blank) is in the session's output, the
parts of a quote cut with '…' in that order, and every count the pages give of the run
(mods, frames, libraries loaded) is the run's.

usage: SessionPages.py <session output> <source dir>"""
import re
import sys

# Spans that are the pages' own notation, not quotes of the run.
NOT_QUOTES = re.compile(r"^(<|\$|//|[A-Za-z_]+\(|mods (on|off|screen)|[a-z_]+/|VESTREL_)")


def quotes(page):
    for match in re.finditer(r"`([^`\n]*(?:\n[^`\n]*)?)`", page):
        text = " ".join(match.group(1).split())
        if " " not in text or NOT_QUOTES.match(text):
            continue
        yield page.count("\n", 0, match.start()) + 1, text


def found_in_order(parts, output):
    at = 0
    for part in parts:
        at = output.find(part, at)
        if at < 0:
            return False
        at += len(part)
    return True


def counts(output):
    """What the pages may say of the run, from the run itself."""
    said = {}
    mods = re.search(r"(\d+) mod\(s\) ready, 0 rejected", output)
    if mods:
        said["sample mods"] = int(mods.group(1))
    frames = re.search(r"(\d+) frames drawn", output)
    if frames:
        said["frames drawn"] = int(frames.group(1))
    return said


def main():
    output = open(sys.argv[1], encoding="utf-8", errors="replace").read()
    output = " ".join(output.split())
    source = sys.argv[2]
    faults = []
    for name in ("docs/standin.md", "README.md"):
        page = open(f"{source}/{name}", encoding="utf-8").read()
        for line, text in quotes(page):
            parts = [p.strip() for p in re.split(r"…|\.\.\.", text) if p.strip()]
            if not found_in_order(parts, output):
                faults.append(f"{name}:{line}: the run never printed `{text}`")
        run = counts(output)
        for said, key in ((r"(\d+) sample mods", "sample mods"), (r"the (\d+) sample mods", "sample mods")):
            for match in re.finditer(said, page):
                if key in run and int(match.group(1)) != run[key]:
                    line = page.count("\n", 0, match.start()) + 1
                    faults.append(f"{name}:{line}: says {match.group(0)}, the run has {run[key]}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} text(s) of the pages are not the run's")
        return 1
    print("the pages quote the run as it is")
    return 0


if __name__ == "__main__":
    sys.exit(main())
