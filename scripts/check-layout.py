#!/usr/bin/env python3
"""Checks that the loader's includes run only down its layout: a folder may include itself and
the folders below it, never one above; a folder's shared/ place includes none of the
capabilities beside it (the world's shared/ may reach its access layer). Prints each include that runs up and exits 1 if there is one."""
import os, re, sys

# Lower ranks lie below higher ones; api is the mods' own header and includes only itself.
RANKS = {'platform': 0, 'api': 1, 'core': 1, 'modhost': 2, 'screens': 3, 'graphics': 4,
         'world': 5, 'progress': 6, 'mod_screen': 7, 'loader': 8}
# Places of a folder that lie below its capabilities beside shared/, which shared/ may reach:
# the world's access layer, through which every world capability reaches the level.
BASES = {'world': {'shared', 'access'}}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)

def main(root):
    src = os.path.join(root, 'src')
    wrong = []
    for folder, _, files in os.walk(src):
        for name in files:
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(folder, name)
            here = os.path.relpath(path, src).split(os.sep)
            text = open(path, encoding='utf-8', errors='replace').read()
            for target in INCLUDE.findall(text):
                parts = target.split('/')
                if len(parts) < 2 or parts[0] not in RANKS:
                    continue  # a file beside it, or a system header
                if not allowed(here, parts):
                    wrong.append(f'{os.path.relpath(path, root)} includes "{target}"')
    for line in wrong:
        print('include runs up the layout:', line)
    return 1 if wrong else 0

def allowed(here, there):
    a, b = here[0], there[0]
    if a == 'api':
        return b == 'api'
    if RANKS[b] > RANKS[a]:
        return False
    if a == b and len(here) > 2 and here[1] == 'shared':
        return len(there) < 3 or there[1] in BASES.get(a, {'shared'})
    return True

if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')))
