#!/usr/bin/env python3
"""Checks that the loader's objects call only down its layout, by check-layout.py's rule for its
includes: no object of a folder (or of a place within a subsystem) refers to a symbol that only
a place above it defines, which an include check cannot see when the declaration lies low. A
definition a header can make (an inline function, a template) is compiled into every object
that uses it and proves nothing, so only the symbols each object defines for itself are mapped
to their folder. Reads the test build's objects (build/test unless a build folder is given),
prints each call that runs up and exits 1 if there is one."""
import importlib.util
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# The objects of the loader's own sources, by the folders of those sources.
LIBRARIES = ('vestrel_core.dir', 'vestrel_platform.dir')
# nm's letters for what an object defines once, for itself: code, data, read-only data, bss.
OWN = set('TDRBGS')


def layout():
    spec = importlib.util.spec_from_file_location('check_layout', os.path.join(HERE, 'check-layout.py'))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def objects(root, build):
    """Each object with its source's path under src/; one left by a source since moved or
    deleted is no part of the build."""
    for library in LIBRARIES:
        src = os.path.join(build, 'CMakeFiles', library, 'src')
        for folder, _, files in os.walk(src):
            for name in sorted(files):
                path = os.path.join(folder, name)
                source = os.path.relpath(path, src)[:-len('.o')]
                if name.endswith('.o') and os.path.exists(os.path.join(root, 'src', source)):
                    yield path, os.path.relpath(path, src).split(os.sep)


def symbols(paths):
    """Each object's (defined, undefined) names, mangled; one nm for many objects."""
    table = {path: (set(), set()) for path in paths}
    for start in range(0, len(paths), 200):
        batch = paths[start:start + 200]
        out = subprocess.run(['nm', '-A', '-P'] + batch, check=True, capture_output=True,
                             text=True).stdout
        for line in out.splitlines():
            # "<object>: <name> <letter> ..."
            path, _, rest = line.partition(': ')
            fields = rest.split()
            if path not in table or len(fields) < 2:
                continue
            defined, undefined = table[path]
            if fields[1] == 'U':
                undefined.add(fields[0])
            elif fields[1] in OWN:
                defined.add(fields[0])
    return table


def demangle(names):
    out = subprocess.run(['c++filt'], input='\n'.join(names), check=True, capture_output=True,
                         text=True).stdout
    return dict(zip(names, out.splitlines()))


def main(root, build):
    rules = layout()
    found = list(objects(root, build))
    if not found:
        print(f'check-links: no objects under {build}; build the test preset first')
        return 1
    table = symbols([path for path, _ in found])
    owner, refs = {}, []
    for path, here in found:
        defined, undefined = table[path]
        for name in defined:
            owner[name] = here
        refs.append((here, undefined))
    wrong = []
    for here, undefined in refs:
        for name in sorted(undefined):
            there = owner.get(name)
            if there is None or there[0] not in rules.RANKS or here[0] not in rules.RANKS:
                continue
            if not rules.allowed(here, there):
                wrong.append((here, there, name))
    names = demangle([name for _, _, name in wrong]) if wrong else {}
    for here, there, name in wrong:
        print('call runs up the layout: src/{} calls {} of src/{}'.format(
            '/'.join(here)[:-2], names[name], '/'.join(there)[:-2]))
    return 1 if wrong else 0


if __name__ == '__main__':
    root = os.path.join(HERE, '..')
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, 'build', 'test')
    sys.exit(main(root, build))
