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
    return [(name, count, 0) for name, count in out]


NO_REGION = 4095


def flags(name, count, main_town=MAIN_TOWN):
    return {"main": count > 1000 or name == main_town, "minor": count < 10}


def rank(name, count, typed, big, picked, main_town):
    f = flags(name, count, main_town)
    r = 0
    if f["main"]:
        r = 1 + any(upper_text(b) in upper_text(name) for b in big)
    if f["minor"] and not picked:
        r -= 1
    if len(name) == len(typed):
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


def ranked(all_places, typed, big, main_town=MAIN_TOWN):
    """all_places: (name, streets, region) in the order of their records."""
    items = sorted(((upper_text(word_at(name, s)), i, s) for i, (name, _, _) in enumerate(all_places)
                    for s in words([ord(c) for c in name])), key=lambda m: (m[0], m[1]))
    matches = [m for m in items if starts(word_at(all_places[m[1]][0], m[2]), typed)]
    results = []
    for _, i, s in matches[:LIMIT]:
        name, count, _ = all_places[i]
        results.append((rank(name, count, typed, big, False, main_town), name[s:], count, i, name))
    more = 1 if len(results) == LIMIT else 0
    letter = upper(ord(typed[0]))
    for key, i, s in items:
        name, count, region = all_places[i]
        if key and key[0] == letter and region != NO_REGION and flags(name, count, main_town)["main"] \
                and starts(name, typed):
            results.append((rank(name, count, typed, big, True, main_town), name[s:], count, i, name))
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
    at = [(name, 7.40 + 0.0001 * k, 43.70 + 0.0001 * k, k + 1) for k, (name, _, _) in enumerate(ps)]
    out = sys.argv[3]
    with open(os.path.join(out, "towns.sch"), "wb") as f:
        f.write(town_index.town_file(at, [c for _, c, _ in ps], OneRegion(), MAIN_TOWN))
    lines = []
    for typed in ("Alba", "ALBERT", "monaco", "bravo", "Zed", "Zed M"):
        more, names = ranked(ps, typed, big)
        lines.append("case %s %d %d\n" % (hexed([ord(c) for c in typed]), more, len(names)))
        lines += ["n %s\n" % hexed([ord(c) for c in n]) for n in names]
    with open(os.path.join(out, "ranked.txt"), "w") as f:
        f.writelines(lines)
    if len(sys.argv) > 4:
        write_listed(sys.argv[4], big, os.path.join(out, "listed.txt"))


def write_listed(listing, big, path):
    towns, main_town = [], None
    with open(listing) as f:
        for line in f:
            p = line.split()
            if p[0] == "region" and int(p[2]) & 2:
                main_town = bytes.fromhex(p[5]).decode("utf-16-be")
            elif p[0] == "town":
                towns.append((bytes.fromhex(p[4]).decode("utf-16-be"), int(p[3]), int(p[2])))
    prefixes = sorted({word_at(name, s)[:k] for name, _, _ in towns for s in words([ord(c) for c in name])
                       for k in range(1, len(word_at(name, s)) + 1)})
    lines = []
    for typed in prefixes:
        more, names = ranked(towns, typed, big, main_town)
        lines.append("case %s %d %d\n" % (hexed([ord(c) for c in typed]), more, len(names)))
        lines += ["n %s\n" % hexed([ord(c) for c in n]) for n in names]
    with open(path, "w") as f:
        f.writelines(lines)


if __name__ == "__main__":
    main()
