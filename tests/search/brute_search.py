"""The name search by brute force, written from the word and comparison
rules alone: for every prefix of every word of the Monaco street, town and
POI names (the writer's listings name them with their regions), the
names a prefix search finds and the letters that may follow it.

    python3 brute_search.py SEARCH_LISTING POI_LISTING OUT

Words: a name's start, and each unit after a run of separators unless it
is a one-character word followed by a separator; a word is compared with
its leading separators skipped, upper-cased unit by unit (Latin, Latin-1,
Turkish, Cyrillic; no folding of accents). Regions: "all" every region in
the search, "monaco" only Monaco (its quarters come with it), "none" no
region (and then nothing is found). Output lines: "q INDEX MODE PREFIX_HEX", then "i NAME_HEX WORD" per
item found and "l LETTERS_HEX" (the capitals that follow the prefix, as a
sorted set; "-" for none).
"""
import sys

SEPARATORS = {ord(c) for c in " \t#$%@^-|/({[.,'\\\"\u00ab\r\n"}
NO_REGION = 4095


def upper(u):
    if 97 <= u <= 122 or 224 <= u <= 255 or 1072 <= u <= 1103:
        return u - 32
    if 1104 <= u <= 1119:
        return u - 80
    return {287: 286, 305: 304, 351: 350, 477: 399}.get(u, u)


def units(hex_text):
    return [] if hex_text == "-" else [int(hex_text[i:i + 4], 16) for i in range(0, len(hex_text), 4)]


def hexed(us):
    return "".join("%04x" % u for u in us) or "-"


def words(name):
    starts, i, n = [0], 0, len(name)
    while i < n:
        while i < n and name[i] not in SEPARATORS:
            i += 1
        while i < n and name[i] in SEPARATORS:
            i += 1
        if i < n and not (i + 1 < n and name[i + 1] in SEPARATORS):
            starts.append(i)
    return starts


def read(search_listing, poi_listing):
    regions, streets, towns, pois = {}, [], [], []
    with open(search_listing) as f:
        for line in f:
            p = line.split()
            if p[0] == "region":
                regions[int(p[1])] = (int(p[3]) - 1, units(p[5]))
            elif p[0] == "street":
                streets.append((units(p[9]), int(p[2])))
            elif p[0] == "town":
                towns.append((units(p[4]), int(p[2])))
    with open(poi_listing) as f:
        index = None
        for line in f:
            p = line.split()
            if p[0] == "index":
                index = int(p[1])
            elif p[0] == "poi" and index == 66:
                pois.append((units(p[7]), int(p[8]) if len(p) > 8 else NO_REGION))
    return regions, {56: streets, 64: towns, 66: pois}


def in_search(region, mode, regions):
    if mode == "none":
        return False  # no region in the search: nothing at all
    if region == NO_REGION or mode == "all":
        return True
    monaco = next(i for i, (_, name) in regions.items() if name == [ord(c) for c in "Monaco"])
    return region == monaco or regions.get(region, (-1,))[0] == monaco


def main():
    regions, indexes = read(sys.argv[1], sys.argv[2])
    out = []
    for index, names in sorted(indexes.items()):
        entries = []  # (upper-cased word to the end of the name, name, word position)
        for name, region in names:
            for s in words(name):
                i = s
                while i < len(name) and name[i] in SEPARATORS:
                    i += 1
                entries.append(([upper(u) for u in name[i:]], name, s, region))
        by_prefix = {}
        for e in entries:
            for n in range(1, min(len(e[0]), 12) + 1):
                if e[0][0] not in SEPARATORS:
                    by_prefix.setdefault(tuple(e[0][:n]), []).append(e)
        for mode in ("all", "monaco", "none") if index != 66 else ("all",):
            for prefix in sorted(by_prefix):
                n = len(prefix)
                hits = [e for e in by_prefix[prefix] if in_search(e[3], mode, regions)]
                out.append("q %d %s %s\n" % (index, mode, hexed(prefix)))
                out += ["i %s %d\n" % (hexed(name), s) for name, s in sorted((e[1], e[2]) for e in hits)]
                out.append("l %s\n" % hexed(sorted({e[0][n] for e in hits if len(e[0]) > n})))
    with open(sys.argv[3], "w") as f:
        f.writelines(out)


if __name__ == "__main__":
    main()
