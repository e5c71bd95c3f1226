#!/usr/bin/env python3
"""Fails when a test's expected output holds a ';'. CMake splits such an expression into a
list, and the test then passes when any one piece matches: the rest is never checked. Read are
the PASS_REGULAR_EXPRESSION and FAIL_REGULAR_EXPRESSION of the tests' properties and the PASS
and FAIL of vestrel_add_session_check, in every CMakeLists.txt and .cmake file."""
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
EXPRESSION = re.compile(r'\b((?:PASS|FAIL)(?:_REGULAR_EXPRESSION)?)\s+"((?:[^"\\]|\\.)*)"')


def main():
    bad = []
    paths = glob.glob(os.path.join(ROOT, '**', 'CMakeLists.txt'), recursive=True)
    paths += glob.glob(os.path.join(ROOT, '**', '*.cmake'), recursive=True)
    for path in sorted(paths):
        relative = os.path.relpath(path, ROOT)
        if relative.startswith('build'):
            continue
        text = open(path, encoding='utf-8').read()
        for match in EXPRESSION.finditer(text):
            if ';' in match.group(2):
                line = text.count('\n', 0, match.start()) + 1
                bad.append(f"{relative}:{line}: a ';' in {match.group(1)} splits it into "
                           "alternatives; write '.' for it")
    for line in bad:
        print(line, file=sys.stderr)
    return 1 if bad else 0


if __name__ == '__main__':
    sys.exit(main())
