#!/usr/bin/env python3
"""Every relative link of the README and of docs/*.md names a file that exists, and every
#anchor names a heading of its target; the README still starts with the set-up commands.

usage: doc_links_test.py SOURCE_DIR"""
import pathlib
import re
import sys

LINK = re.compile(r'!?\[[^\]]*\]\(([^)\s]+)\)')
HEADING = re.compile(r'^(#{1,6})\s+(.*?)\s*#*\s*$')


def prose_lines(text):
    """The lines outside fenced code blocks, with their numbers."""
    fenced = False
    for number, line in enumerate(text.splitlines(), 1):
        if line.lstrip().startswith('```'):
            fenced = not fenced
            continue
        if not fenced:
            yield number, line


def slug(heading):
    # The anchor a Markdown renderer gives a heading: lower case, code marks and punctuation
    # dropped, spaces turned into hyphens.
    text = re.sub(r'[`*_]', '', heading).strip().lower()
    text = re.sub(r'[^\w\- ]', '', text)
    return text.replace(' ', '-')


def anchors(path):
    found = set()
    for _, line in prose_lines(path.read_text(encoding='utf-8')):
        m = HEADING.match(line)
        if m:
            found.add(slug(m.group(2)))
    return found


def check(source):
    pages = [source / 'README.md'] + sorted((source / 'docs').glob('*.md'))
    problems = []
    for page in pages:
        for number, line in prose_lines(page.read_text(encoding='utf-8')):
            for target in LINK.findall(line):
                if re.match(r'[a-z]+:', target):
                    continue  # web addresses are not fetched here
                where = f'{page.relative_to(source)}:{number}: {target}'
                file_part, _, anchor = target.partition('#')
                linked = (page.parent / file_part).resolve() if file_part else page
                if not linked.exists():
                    problems.append(f'{where}: no such file')
                elif anchor and linked.suffix == '.md' and anchor not in anchors(linked):
                    problems.append(f'{where}: no heading "{anchor}" in {linked.name}')
    return pages, problems


def first_commands(readme):
    """The lines of the README's first code block."""
    text = readme.read_text(encoding='utf-8')
    m = re.search(r'^```\w*\n(.*?)^```', text, re.S | re.M)
    return [line.split('#')[0].strip() for line in m.group(1).splitlines()] if m else []


def main():
    source = pathlib.Path(sys.argv[1]).resolve()
    pages, problems = check(source)
    if first_commands(source / 'README.md') != ['scripts/run', 'scripts/test']:
        problems.append('README.md: its first commands are no longer scripts/run and scripts/test')
    for p in problems:
        print(p, file=sys.stderr)
    print(f'{len(pages)} pages checked, {len(problems)} problems')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
