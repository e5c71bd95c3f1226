#!/usr/bin/env python3
"""Checks that the loader's includes run only down its layout: a folder may include itself and
the folders below it, never one above. Within a subsystem the same holds for its places: its
base places (shared/, the world's access layer, core's concerns, the mod host's own files and
readers) include each other and none of its capabilities, and a capability includes the bases
and only the capabilities declared below it. The stand-in's areas (its top folders) include one
another without a cycle, and an area registered with the image includes no area of a higher
rank, since its set-up runs after theirs. Prints each include that runs up and exits 1 if there
is one."""
import os, re, sys

# Lower ranks lie below higher ones; api is the mods' own header and includes only itself.
RANKS = {'platform': 0, 'api': 1, 'core': 1, 'modhost': 2, 'screens': 3, 'graphics': 4,
         'world': 5, 'progress': 6, 'mod_screen': 7, 'loader': 8}
# Each subsystem's places, by the folder under it ('' for the files directly in it): its bases,
# which lie below all of its capabilities, then its capabilities from the lowest up, those in
# one tuple side by side (neither includes the other). A declared order, not merely no cycle:
# it says where a capability stands and what it may use, and an include upwards fails at once
# instead of only once it closes a loop. Subsystems not named here hold no capabilities.
#   core: its concern folders are one layer split for reading, not capabilities; frame's
#     folder holds, beside its entry, the frame lists and per-frame checks the concerns use,
#     so it stands with them; interop, the one capability above them, is reached by none.
#   modhost: the host's own files and its readers (archive, json) lie below the capabilities.
CAPABILITIES = {
    'core': ({'crash', 'frame', 'game', 'hooks', 'log', 'memory', 'mods', 'text'},
             [('interop',)]),
    'modhost': ({'', 'archive', 'json'}, [('block_expression', 'files', 'kept')]),
    'screens': ({'shared'}, [('console', 'launcher'), ('input', 'box_menu'),
                             ('config', 'objects_menu')]),
    'graphics': ({'shared'}, ['textures', 'render', ('stage', 'sprite_font'), 'mmd', 'shader',
                              'ulk']),
    'world': ({'shared', 'access'}, [('bonuses', 'camera', 'ctrls', 'hud', 'inventory',
                                      'monsters', 'particles', 'player', 'sound', 'world')]),
    'progress': ({'shared'}, [('demo', 'level_editor', 'sav', 'scores')]),
}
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
    missing = list(undeclared(root))
    for folder in missing:
        print('place not declared in check-layout.py\'s CAPABILITIES:', folder)
    standin = standin_problems(root)
    for line in standin:
        print(line)
    return 1 if wrong or missing or standin else 0

def allowed(here, there):
    a, b = here[0], there[0]
    if a == 'api':
        return b == 'api'
    if RANKS[b] > RANKS[a]:
        return False
    if a == b and a in CAPABILITIES and place(here) != place(there):
        mine, theirs = place_rank(a, place(here)), place_rank(a, place(there))
        return theirs == 0 or (None not in (mine, theirs) and theirs < mine)
    return True

def place(path):
    """The folder under the subsystem, '' for a file directly in it."""
    return path[1] if len(path) > 2 else ''

def place_rank(subsystem, name):
    """0 for a base, a capability's rank in the order from 1, None for a place not declared."""
    bases, order = CAPABILITIES[subsystem]
    if name in bases:
        return 0
    for rank, entry in enumerate(order, 1):
        if name in (entry if isinstance(entry, tuple) else (entry,)):
            return rank
    return None

def undeclared(root):
    """The places under a subsystem of CAPABILITIES that it does not declare."""
    src = os.path.join(root, 'src')
    for subsystem in CAPABILITIES:
        for name in sorted(os.listdir(os.path.join(src, subsystem))):
            if os.path.isdir(os.path.join(src, subsystem, name)) and \
                    place_rank(subsystem, name) is None:
                yield f'src/{subsystem}/{name}'

# An area's registration with the image: AreaRegistration kArea({"<name>", <rank>, ...
REGISTRATION = re.compile(r'AreaRegistration\s+\w+\(\{"\w+",\s*(\d+)')

def standin_problems(root):
    top = os.path.join(root, 'standin')
    edges = {}  # (area, area) -> the first include that makes it
    ranks = {}
    for folder, _, files in os.walk(top):
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(folder, name)
            here = os.path.relpath(path, top).split(os.sep)
            if len(here) < 2:
                continue
            text = open(path, encoding='utf-8', errors='replace').read()
            registered = REGISTRATION.search(text)
            if registered:
                ranks[here[0]] = int(registered.group(1))
            for target in INCLUDE.findall(text):
                parts = target.split('/')
                if len(parts) > 2 and parts[0] == 'standin' and parts[1] != here[0]:
                    edges.setdefault((here[0], parts[1]),
                                     f'{os.path.relpath(path, root)} includes "{target}"')
    problems = []
    for (a, b), example in sorted(edges.items()):
        if a in ranks and b in ranks and ranks[b] > ranks[a]:
            problems.append(f'stand-in area {a} (rank {ranks[a]}) includes {b} '
                            f'(rank {ranks[b]}): {example}')
    cycle = find_cycle(sorted({a for a, _ in edges} | {b for _, b in edges}), edges)
    if cycle:
        steps = [edges[(cycle[i], cycle[i + 1])] for i in range(len(cycle) - 1)]
        problems.append('stand-in areas include one another in a cycle: ' + ' -> '.join(cycle) +
                        ''.join('\n  ' + step for step in steps))
    return problems

def find_cycle(nodes, edges):
    """A list of nodes that starts and ends with the same one, or None."""
    after = {n: sorted(b for a, b in edges if a == n) for n in nodes}
    state = {}  # 1 on the path, 2 done
    path = []

    def visit(n):
        state[n] = 1
        path.append(n)
        for m in after[n]:
            if state.get(m) == 1:
                return path[path.index(m):] + [m]
            if m not in state:
                found = visit(m)
                if found:
                    return found
        path.pop()
        state[n] = 2
        return None

    for n in nodes:
        if n not in state:
            found = visit(n)
            if found:
                return found
    return None

if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')))
