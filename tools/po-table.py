#!/usr/bin/env python3
"""Writes the program's compiled-in text tables from the languages' .mo files.

Usage: po-table.py OUT.cpp CODE=FILE.mo [CODE=FILE.mo ...]

msgfmt --check has made each .mo from its PO file (fuzzy and untranslated
entries left out, the formats checked). The first language is Japanese, the
language the source's texts are written in: its table stays empty (a lookup
returns the msgid), but each of its translations must be the msgid itself,
so a changed source text that ja.po still has under its old wording fails
the build. Each table is sorted by msgid, byte by byte, for a binary search.
"""
import struct
import sys


def read_mo(path):
    """The msgid -> msgstr pairs of a GNU .mo file, the header left out."""
    with open(path, 'rb') as f:
        data = f.read()
    if len(data) < 28:
        sys.exit(f'{path}: too short for a .mo file')
    magic = struct.unpack_from('<I', data)[0]
    order = '<' if magic == 0x950412de else '>' if magic == 0xde120495 else None
    if order is None:
        sys.exit(f'{path}: not a .mo file')
    _, count, ids_at, strs_at = struct.unpack_from(order + '4I', data, 4)

    def text(table, i):
        length, offset = struct.unpack_from(order + '2I', data, table + 8 * i)
        if offset + length > len(data):
            sys.exit(f'{path}: a string past the end of the file')
        return data[offset:offset + length]

    pairs = {}
    for i in range(count):
        msgid, msgstr = text(ids_at, i), text(strs_at, i)
        if not msgid:
            continue  # the PO file's header
        if b'\x00' in msgid or b'\x04' in msgid:
            sys.exit(f'{path}: plural forms and contexts are not used: {msgid!r}')
        pairs[msgid] = msgstr
    return pairs


def c_string(raw):
    out = ['"']
    for byte in raw:
        ch = chr(byte)
        if ch in '"\\':
            out.append('\\' + ch)
        elif 0x20 <= byte < 0x7f:
            out.append(ch)
        else:
            # Octal, three digits: a following digit never joins the escape.
            out.append(f'\\{byte:03o}')
    out.append('"')
    return ''.join(out)


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    out_path = sys.argv[1]
    languages = [arg.split('=', 1) for arg in sys.argv[2:]]
    if languages[0][0] != 'ja':
        sys.exit('po/LINGUAS must name ja first: the source texts are Japanese')
    lines = [
        '// Written by tools/po-table.py from po/*.po at build time; do not edit.',
        '#include "lang/catalog.h"',
        '',
        'namespace horolune {',
        'namespace {',
        '',
    ]
    names = []
    filled = set()
    for index, (code, mo) in enumerate(languages):
        pairs = read_mo(mo)
        name = f'kTexts{index}'
        names.append((code, name))
        if index == 0:
            changed = [k for k, v in pairs.items() if k != v]
            if changed:
                sys.exit(f'{mo}: a Japanese msgstr differs from its msgid: '
                         f'{changed[0].decode("utf-8", "replace")}')
            pairs = {}
        if not pairs:
            continue
        filled.add(name)
        lines.append(f'// {code}: {len(pairs)} texts.')
        lines.append(f'constexpr CatalogEntry {name}[] = {{')
        for msgid in sorted(pairs):
            lines.append(f'    {{{c_string(msgid)}, {c_string(pairs[msgid])}}},')
        lines.append('};')
        lines.append('')
    lines.append('constexpr Catalog kCatalogs[] = {')
    for code, name in names:
        entries = name if name in filled else '{}'
        lines.append(f'    {{{c_string(code.encode())}, {entries}}},')
    lines += [
        '};',
        '',
        '}  // namespace',
        '',
        'std::span<const Catalog> Catalogs() { return kCatalogs; }',
        '',
        '}  // namespace horolune',
        '',
    ]
    text = '\n'.join(lines)
    try:
        with open(out_path, encoding='utf-8') as f:
            if f.read() == text:
                return  # unchanged: nothing rebuilds
    except FileNotFoundError:
        pass
    with open(out_path, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main()
