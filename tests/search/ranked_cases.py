"""The ranked town search by hand-written rules: a towns index of made-up
places from our index writer, and for a few typed texts the list the
search must give, ranked and ordered by the rules alone (main + 1, a main
town holding a big-town name + 1, minor - 1, exact length + 1; the main
towns of the typed letter picked up past the 1000 matches; higher ranks
first, equal non-zero ranks by word in code units, rank 0 by streets
descending; a name record kept once within 200 results, the later one).

    python3 ranked_cases.py WRITER_FOLDER RES_CATALOG OUT_FOLDER [SEARCH_LISTING]

Writes OUT_FOLDER/towns.sch and OUT_FOLDER/ranked.txt with lines
"case PREFIX_HEX MORE COUNT" and then "n NAME_HEX" per result in order;
with the writer's listing of a map's address indexes, also
OUT_FOLDER/listed.txt: the same for every prefix of every word of its
towns (the main town is the region flagged main; a town outside every
region is never picked up).
"""
import os
import re
import sys

from brute_search import hexed, upper, words

LIMIT, WINDOW = 1000, 200
MAIN_TOWN = "Albert"


def places():
    """(name, streets) of each place, in the order of their name records."""
    out = [("Alba", 5), ("Albany", 50), ("Albaville", 500), ("Alba Monaco", 2000), ("Albert", 20),
           ("Monaco", 3000), ("bravo", 2000), ("Bravo", 2000), ("Bravos", 2000)]
    out += [("Zed %04d" % i, 20) for i in range(1001)]
    out.append(("Zed Main", 5000))
    return out


NO_REGION = 4095


class Entry:
    """One name record: its name, its order in the names, region, flags,
    whether it is a town, whether its region has no linked region, and its
    size (a town's streets, a street's buildings times crossroads)."""

    def __init__(self, name, order, region, main, minor, town, unlinked, size):
        self.name, self.order, self.region, self.main, self.minor = name, order, region, main, minor
        self.town, self.unlinked, self.size = town, unlinked, size


def town_entry(name, count, region, order, main_town):
    return Entry(name, order, region, count > 1000 or name == main_town, count < 10, True, False, count)


def rank(e, typed, big, picked):
    r = 0
    if e.main:
        r = 1 + ((e.town or picked) and any(upper_text(b) in upper_text(e.name) for b in big))
    if e.minor and not picked:
        r -= 1
    if len(e.name) == len(typed):
        r += 1
    if not e.town and e.unlinked:
        r += 1
    return r


def upper_text(text):
    return [upper(ord(c)) for c in text]


def starts(text, prefix):
    t, p = upper_text(text), upper_text(prefix)
    return t[:len(p)] == p


SEPARATORS = " \t#$%@^-|/({[.,'\\\"\u00ab\r\n"


def word_at(name, s):
    """The indexed word at a start, its leading separators skipped."""
    while s < len(name) and name[s] in SEPARATORS:
        s += 1
    return name[s:]


def items_of(entries):
    """The items in index order: (word key, record order, entry, word start)."""
    return sorted(((upper_text(word_at(e.name, s)), e.order, k, s) for k, e in enumerate(entries)
                   for s in words([ord(c) for c in e.name])), key=lambda m: (m[0], m[1]))


def ranked(entries, typed, big, items=None):
    """entries: Entry of each name record."""
    items = items if items is not None else items_of(entries)
    key = upper_text(typed)
    results = []
    for _, _, k, s in [m for m in items if m[0][:len(key)] == key][:LIMIT]:
        e = entries[k]
        results.append((rank(e, typed, big, False), e.name[s:], e.size, k, e.name))
    more = 1 if len(results) == LIMIT else 0
    letter = upper(ord(typed[0]))
    for key, _, k, s in items:
        e = entries[k]
        if key and key[0] == letter and e.region != NO_REGION and e.main and starts(e.name, typed):
            results.append((rank(e, typed, big, True), e.name[s:], e.size, k, e.name))
    import functools

    def cmp(a, b):
        if a[0] != b[0]:
            return -1 if a[0] > b[0] else 1
        if a[0]:
            x, y = [ord(c) for c in a[1]], [ord(c) for c in b[1]]
            return (x > y) - (x < y)
        return (a[2] < b[2]) - (a[2] > b[2])
    results.sort(key=functools.cmp_to_key(cmp))
    kept = [r for k, r in enumerate(results) if not any(o[3] == r[3] for o in results[k + 1:k + WINDOW])]
    return more, [r[4] for r in kept]


def main():
    sys.path.insert(0, sys.argv[1])
    import town_index
    with open(sys.argv[2], encoding="utf-8") as f:
        big = re.findall(r'Town\d+="([^"]*)"', f.read())

    class OneRegion:
        def of(self, lon, lat):
            return 0

        def records(self):
            return [("Synth", 0, 0, "Synth")]

    ps = places()
    at = [(name, 7.40 + 0.0001 * k, 43.70 + 0.0001 * k, k + 1) for k, (name, _) in enumerate(ps)]
    entries = [town_entry(name, count, 0, k, MAIN_TOWN) for k, (name, count) in enumerate(ps)]
    out = sys.argv[3]
    with open(os.path.join(out, "towns.sch"), "wb") as f:
        f.write(town_index.town_file(at, [c for _, c in ps], OneRegion(), MAIN_TOWN))
    lines = []
    for typed in ("Alba", "ALBERT", "monaco", "bravo", "Zed", "Zed M"):
        more, names = ranked(entries, typed, big)
        lines.append("case %s %d %d\n" % (hexed([ord(c) for c in typed]), more, len(names)))
        lines += ["n %s\n" % hexed([ord(c) for c in n]) for n in names]
    with open(os.path.join(out, "ranked.txt"), "w") as f:
        f.writelines(lines)
    if len(sys.argv) > 4:
        write_listed(sys.argv[4], big, os.path.join(out, "listed.txt"))


def write_listed(listing, big, path):
    text = lambda h: bytes.fromhex(h).decode("utf-16-be") if h != "-" else ""
    regions, towns, streets, houses, crosses = {}, [], [], {}, {}
    with open(listing) as f:
        rows = [line.split() for line in f]
    for p in rows:
        if p[0] == "region":
            regions[int(p[1])] = (int(p[2]), int(p[3]), text(p[5]))
        elif p[0] in ("house", "cross"):
            counts = houses if p[0] == "house" else crosses
            counts[int(p[1])] = counts.get(int(p[1]), 0) + 1
    main_region = next(i for i, r in regions.items() if r[0] & 2)
    main_town = regions[main_region][2]
    for p in rows:
        if p[0] == "town":
            towns.append(town_entry(text(p[4]), int(p[3]), int(p[2]), len(towns), main_town))
        elif p[0] == "street":
            offset, region = int(p[1]), int(p[2])
            unlinked = region in regions and regions[region][1] == 0
            streets.append(Entry(text(p[9]), offset, region, region == main_region, False, False, unlinked,
                                 houses.get(offset, 0) * crosses.get(offset, 0)))
    lines = []
    for kind, entries in (("towns", towns), ("streets", streets)):
        prefixes = sorted({word_at(e.name, s)[:k] for e in entries for s in words([ord(c) for c in e.name])
                           for k in range(1, len(word_at(e.name, s)) + 1)})
        items = items_of(entries)
        for typed in prefixes:
            more, names = ranked(entries, typed, big, items)
            lines.append("case %s %d %d %s\n" % (hexed([ord(c) for c in typed]), more, len(names), kind))
            lines += ["n %s\n" % hexed([ord(c) for c in n]) for n in names]
    with open(path, "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
