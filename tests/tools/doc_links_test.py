#!/usr/bin/env python3
"""The link checker of README.md and docs/: on a fixture it names exactly the broken links,
and the repository's own documents have none."""
import os
import runpy
import sys
import types
import unittest

SOURCE = os.environ.get('QW_SOURCE_DIR') or os.path.join(os.path.dirname(__file__), '..', '..')
# The checker is a script with a dash in its name: loaded by path, its functions used directly.
checker = types.SimpleNamespace(**runpy.run_path(
    os.path.join(SOURCE, 'scripts', 'check-doc-links.py'), run_name='check_doc_links'))


class DocLinks(unittest.TestCase):
    def test_fixture_reports_exactly_its_broken_links(self):
        # Good links to files, folders, pictures, headings with punctuation, code and repeats,
        # external addresses and links inside code are all left alone.
        found = list(checker.broken_links(os.path.join(SOURCE, 'tests', 'data', 'doc-links')))
        self.assertEqual(found, [
            'README.md:7: docs/missing.md: no such file',
            'README.md:7: docs/guide.md#nowhere: no such heading',
            'README.md:17: docs/also-missing.md: no such file',
            'docs/guide.md:11: ../README.md#start: no such heading',
        ])

    def test_repository_documents_resolve(self):
        self.assertEqual(list(checker.broken_links(os.path.abspath(SOURCE))), [])


if __name__ == '__main__':
    sys.exit(unittest.main())
