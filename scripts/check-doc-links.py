#!/usr/bin/env python3
"""Checks the relative links of README.md and of every Markdown file under docs/.

    scripts/check-doc-links.py [ROOT]

A link to a file must name a file or folder that exists; a link with a #fragment must name a
heading of the Markdown file it points to (GitHub's heading anchors). Links with a scheme
(https:, mailto: ...) are not followed. Prints each broken link as FILE:LINE: TARGET: reason and
exits 1 when there is one.
"""
import os
import re
import sys
import unicodedata
from urllib.parse import unquote

# [text](target) and ![alt](target), the target without spaces, an optional "title" after it.
LINK = re.compile(r'!?\[(?:[^\[\]]|\[[^\]]*\])*\]\(\s*<?([^)\s>]+)>?(?:\s+"[^"]*")?\s*\)')
# [label]: target
REFERENCE = re.compile(r'^\s{0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s+"[^"]*")?\s*$')
HEADING = re.compile(r'^\s{0,3}(#{1,6})\s+(.*?)\s*#*\s*$')
FENCE = re.compile(r'^\s{0,3}(```|~~~)')
INLINE_CODE = re.compile(r'(`+)(.+?)\1')


def markdown_files(root):
    files = [os.path.join(root, 'README.md')]
    for folder, _, names in os.walk(os.path.join(root, 'docs')):
        files += [os.path.join(folder, n) for n in sorted(names) if n.endswith('.md')]
    return [f for f in files if os.path.isfile(f)]


def prose_lines(path):
    """(line number, text) of the lines outside fenced and indented code blocks."""
    in_fence = in_indented = False
    previous_blank = True
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, start=1):
            line = line.rstrip('\n')
            blank = not line.strip()
            if FENCE.match(line):
                in_fence = not in_fence
            elif not in_fence:
                if line.startswith(('    ', '\t')):
                    in_indented = in_indented or previous_blank
                elif not blank:
                    in_indented = False
                if not in_indented:
                    yield number, line
            previous_blank = blank


def anchor_of(heading):
    """GitHub's anchor: lower case, punctuation dropped (but - and _), spaces as hyphens."""
    text = INLINE_CODE.sub(lambda m: m.group(2), heading)
    text = re.sub(r'!?\[([^\]]*)\]\([^)]*\)', r'\1', text)
    text = text.strip().lower()
    kept = ''.join(c for c in text
                   if c in ' -_' or unicodedata.category(c)[0] in 'LN')
    return kept.replace(' ', '-')


_anchors = {}


def anchors(path):
    if path not in _anchors:
        found, seen = set(), {}
        for _, line in prose_lines(path):
            m = HEADING.match(line)
            if not m:
                continue
            base = anchor_of(m.group(2))
            count = seen.get(base, 0)
            seen[base] = count + 1
            found.add(base if count == 0 else f'{base}-{count}')
        _anchors[path] = found
    return _anchors[path]


def targets(path):
    for number, line in prose_lines(path):
        m = REFERENCE.match(line)
        if m:
            yield number, m.group(1)
            continue
        for m in LINK.finditer(INLINE_CODE.sub('', line)):
            yield number, m.group(1)


def broken_links(root):
    for path in markdown_files(root):
        for number, target in targets(path):
            if re.match(r'^[a-zA-Z][a-zA-Z0-9+.-]*:', target):
                continue
            file_part, _, fragment = target.partition('#')
            where = os.path.normpath(os.path.join(os.path.dirname(path), unquote(file_part))) if file_part else path
            shown = os.path.relpath(path, root)
            if not os.path.exists(where):
                yield f'{shown}:{number}: {target}: no such file'
            elif fragment and where.endswith('.md') and unquote(fragment).lower() not in anchors(where):
                yield f'{shown}:{number}: {target}: no such heading'


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), '..'))
    broken = list(broken_links(root))
    for line in broken:
        print(line)
    if broken:
        print(f'{len(broken)} broken link(s)')
        return 1
    print(f'{len(markdown_files(root))} files, every relative link resolves')
    return 0


if __name__ == '__main__':
    sys.exit(main())
