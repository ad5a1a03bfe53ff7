#!/usr/bin/env python3
"""Checks the floors of src/: each library includes only headers of its own folder and of the
floors below it, never of a floor above it or of a library beside it; a library without widgets
includes no ui/ header. Prints each include that breaks the rule (file:line: header: why) and ends
with status 1 when there is one.

    scripts/check-layers.py [SOURCE_ROOT]
"""
import os
import re
import sys

# From the bottom up; the libraries of one floor stand beside each other and use none of each
# other. app and tools are programs at the top, with their widgets.
FLOORS = [
    ['platform'],
    ['core'],
    ['shell'],
    ['events', 'animals', 'exchange'],
    ['app', 'tools'],
]
FLOOR_OF = {library: level for level, libraries in enumerate(FLOORS) for library in libraries}
TOP = len(FLOORS) - 1
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def with_widgets(parts):
    """Whether a path under src/ (as its parts) lies in a ui library or a program at the top."""
    return FLOOR_OF.get(parts[0]) == TOP or (len(parts) > 2 and parts[1] == 'ui')


def broken_includes(source_root):
    src = os.path.join(source_root, 'src')
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith(('.h', '.cpp')):
                continue
            path = os.path.join(folder, name)
            parts = os.path.relpath(path, src).split(os.sep)
            where = os.path.relpath(path, source_root)
            library = parts[0]
            if library not in FLOOR_OF:
                yield f'{where}:1: src/{library}/ stands on no floor: give it a floor in scripts/check-layers.py'
                continue
            with open(path, encoding='utf-8', errors='replace') as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    header = match.group(1)
                    target = header.split('/')
                    if target[0] not in FLOOR_OF:
                        continue  # a header beside the file, in its own folder
                    why = None
                    if target[0] != library:
                        if FLOOR_OF[target[0]] > FLOOR_OF[library]:
                            why = f'{target[0]} is a floor above {library}'
                        elif FLOOR_OF[target[0]] == FLOOR_OF[library]:
                            why = f'{target[0]} stands beside {library}'
                    if why is None and with_widgets(target) and not with_widgets(parts):
                        why = f'a ui header in {library}, a library without widgets'
                    if why:
                        yield f'{where}:{number}: {header}: {why}'


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..')
    broken = list(broken_includes(os.path.abspath(root)))
    for line in broken:
        print(line)
    return 1 if broken else 0


if __name__ == '__main__':
    sys.exit(main())
