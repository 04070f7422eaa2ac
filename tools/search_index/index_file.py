"""What every search index of a map shares: the program's upper case, the
words a name is found by, the item records in word order with their
first-letter table, the region table, and the 224-byte header over the
sections with its checksum.

Words: a name's first word starts at its first unit; each further word
starts at the first unit that is not a separator after at least one
separator, and a one-character word followed by a separator has no item (a
last one does). Items sort by their word (leading separators skipped)
upper-cased unit by unit and compared to the end of the whole name; the
second letter is the unit after the word's first letter (not upper-cased);
the first-letter table is indexed by that first letter upper-cased.
"""
import struct

HEADER = 224
NO_REGION = 4095
MINOR, MAIN = 0x4000, 0x8000
# The 21 separators of a name's words.
SEPARATORS = frozenset(" \t#$%@^-|/({[.,'\\\"\u00ab\r\n")


def _crc_table():
    table = []
    for n in range(256):
        c = n
        for _ in range(8):
            c = (c >> 1) ^ 0xEDB88321 if c & 1 else c >> 1
        table.append(c)
    return table


_CRC = _crc_table()


def section_crc(data):
    """The bitwise CRC of a section, least significant bit first, constant
    0xEDB88321, started at 0 and not inverted."""
    c = 0
    for b in data:
        c = _CRC[(c ^ b) & 0xFF] ^ (c >> 8)
    return c


def vx_upper(unit):
    """The program's upper case of one UTF-16 unit (Latin, Latin-1, Turkish,
    Cyrillic; 247 and 255 go down by 32 like the letters)."""
    if 97 <= unit <= 122 or 224 <= unit <= 255 or 1072 <= unit <= 1103:
        return unit - 32
    if 1104 <= unit <= 1119:
        return unit - 80
    if unit in (287, 305, 351):
        return unit - 1
    if unit == 477:
        return 399
    return unit


def units_of(text):
    data = text.encode("utf-16-le")
    return list(struct.unpack("<%dH" % (len(data) // 2), data))


def _is_sep(unit):
    return unit < 0x10000 and chr(unit) in SEPARATORS


def word_starts(units):
    """The unit positions of a name's indexed words."""
    starts, i, n = [0], 0, len(units)
    while i < n:
        while i < n and not _is_sep(units[i]):
            i += 1
        while i < n and _is_sep(units[i]):
            i += 1
        if i < n and not (i + 1 < n and _is_sep(units[i + 1])):
            starts.append(i)
    return starts


def word_key(units, start):
    i = start
    while i < len(units) and _is_sep(units[i]):
        i += 1
    return [vx_upper(u) for u in units[i:]], i


class Items:
    """Item records of one index: add(name units, record offset, region word,
    code) per name; records() in word order, letters() the first-letter
    table. Without words, a name has its first item only (the small
    address listings of the tests)."""

    def __init__(self, record_size=9, words=True):
        self.size, self.words = record_size, words
        self.entries = []

    def add(self, units, offset, region_word, code=0):
        for start in word_starts(units) if self.words else [0]:
            key, first = word_key(units, start)
            second = units[first + 1] if first + 1 < len(units) else 0
            if 12 + 2 * start > 255:
                continue  # the word offset is one byte
            self.entries.append((key, offset, region_word, second, 12 + 2 * start, code))

    def ordered(self):
        return sorted(self.entries, key=lambda e: (e[0], e[1], e[4]))

    def records(self):
        out = bytearray()  # bytes would be copied whole at each record
        for _, offset, region, second, word, code in self.ordered():
            out += struct.pack("<IHHB", offset, region, second, word)
            if self.size == 12:
                out += struct.pack("<BH", 0, code)
        return bytes(out)

    def letters(self):
        table = {}
        for j, e in enumerate(self.ordered()):
            letter = e[0][0] if e[0] else 0
            table.setdefault(letter, [j, 0])[1] += 1
        top = max(table) + 1 if table else 0
        return b"".join(struct.pack("<II", *table.get(c, (0xFFFFFFFF, 0))) for c in range(top)), top


def region_table(regions, pool):
    """regions: (area name, flags, linked region + 1, name) each; pool: the
    UTF-16 name pool (a list of units) the names are appended to."""
    out = b""
    for area, flags, linked, name in regions:
        at = []
        for text in (area, name):
            at.append(len(pool))
            pool.extend(units_of(text) + [0])
        out += struct.pack("<IHHI", at[0], flags, linked, at[1])
    return out


def address_sections(region_records, items, names):
    """The sections every address index has: regions and their name pool,
    the first letters, the items, the names."""
    pool = []
    regions = region_table(region_records, pool)
    letters, top = items.letters()
    records = items.records()
    return {72: (regions, len(region_records)), 96: (struct.pack("<%dH" % len(pool), *pool), len(pool)),
            104: (letters, top), 112: (records, len(records) // items.size), 136: (bytes(names), len(names))}


def index_file(kind, version, sections, frame=None, grid=(1, 1), name_cache=256, info_read=0, flags=0):
    """The header and the sections after it. sections: {header offset:
    (bytes, record count)}; a section whose offset is 164, 176 or 192 also
    gets its record size (bytes / count). frame: (min lat, min lon, max lat,
    max lon) in degrees."""
    head = bytearray(HEADER)
    body, checksum = bytearray(), 0
    for at in sorted(sections):
        data, count = sections[at]
        struct.pack_into("<II", head, at, HEADER + len(body) if count else 0, count)
        if at in (164, 176, 192):
            struct.pack_into("<I", head, at + 8, len(data) // count if count else 0)
        body += data
        checksum += section_crc(data)
    struct.pack_into("<4sH3HIIIII", head, 0, b"ESXV", version, 1, 1, 1, 1, checksum & 0xFFFFFFFF, HEADER, kind,
                     max(256, name_cache))
    if frame:
        struct.pack_into("<4d", head, 32, *frame)
    struct.pack_into("<HHI", head, 64, grid[0], grid[1], flags)
    struct.pack_into("<I", head, 152, info_read)
    return bytes(head) + body
