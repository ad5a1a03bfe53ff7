#!/usr/bin/env python3
"""The floors of src/: on a fixture the checker names exactly the includes that reach up, sideways
or into widgets from a library without them, and the repository's own libraries have none."""
import os
import runpy
import sys
import types
import unittest

SOURCE = os.environ.get('QW_SOURCE_DIR') or os.path.join(os.path.dirname(__file__), '..', '..')
# The checker is a script with a dash in its name: loaded by path, its functions used directly.
checker = types.SimpleNamespace(**runpy.run_path(
    os.path.join(SOURCE, 'scripts', 'check-layers.py'), run_name='check_layers'))


class Layers(unittest.TestCase):
    def test_fixture_reports_exactly_its_broken_includes(self):
        # Headers of the own folder, of the floors below, beside the file and of the system, and
        # everything a ui library or the program takes from below, are left alone.
        found = list(checker.broken_includes(os.path.join(SOURCE, 'tests', 'data', 'layers')))
        self.assertEqual(found, [
            'src/animals/Herd.cpp:5: events/NextFreeNumber.h: events stands beside animals',
            'src/animals/Herd.cpp:6: exchange/HerdTestImport.h: exchange stands beside animals',
            'src/animals/Herd.cpp:8: shell/ui/LookupCombo.h: a ui header in animals, a library '
            'without widgets',
            'src/animals/Herd.cpp:9: app/Program.h: app is a floor above animals',
            'src/animals/ui/HerdFrame.cpp:5: events/ui/EventFrame.h: events stands beside animals',
            'src/core/Tdm.cpp:2: core/ui/Hourglass.h: a ui header in core, a library without widgets',
            'src/core/Tdm.cpp:3: shell/MainServices.h: shell is a floor above core',
            'src/weather/Rain.cpp:1: src/weather/ stands on no floor: give it a floor in '
            'scripts/check-layers.py',
        ])

    def test_repository_libraries_keep_their_floors(self):
        self.assertEqual(list(checker.broken_includes(os.path.abspath(SOURCE))), [])


if __name__ == '__main__':
    sys.exit(unittest.main())
