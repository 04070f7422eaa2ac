"""The expected answers of the search-engine list store over the Monaco
streets (Data (c) OpenStreetMap contributors, ODbL 1.0), from the engine
tests' reading of the name filter (engine_filter.py): the street names in
the order the map writer's street index stores them, then for each typed text and area
filter the result rows, the letters that may follow and the match position.

    python3 name_filter.py EXTRACT OUT MAIN_TOWN

The filter: the name is lower-cased (the program's own table), cut to 511
units and split at spaces into its words; the typed text is lower-cased and split at every space
(empty pieces kept); every typed piece must begin one of the words before
the area's words (the area filter's piece count, 0 for none or "*"); the
letters are, for the last typed piece, the letter after it in the word it
began (or a space when more words follow) and the same in every later word
holding it anywhere; an area filter starting with "*" keeps only names
without "(", another keeps names that hold it. An empty text with no area
filter gives every row, and the first letter of each word (or "*" above
512 rows).

OUT (UTF-8): "names N" and the N names, one a line; then per case the
lines "case", the typed text, the area filter ("~" for none), "rows" and
the row numbers, "letters" and their code points, "pos" and the position
(-1 for none), each list space-separated.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "map_writer"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "..", "tools", "search_index"))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "search", "engine"))

from engine_filter import filter_names, words  # noqa: E402
from osm_source import read_elements  # noqa: E402
from street_index import _key, addresses_from_elements  # noqa: E402


def street_names(extract, main_town):
    rows = addresses_from_elements(read_elements(extract), main_town)
    towns = [main_town] + sorted({r[0] for r in rows} - {main_town})
    region_of = {t: i for i, t in enumerate(towns)}
    streets = {(street, region_of[town]) for town, street, _, _, _ in rows}
    return [street for street, _ in sorted(streets, key=lambda s: (_key(s[0]), s[1]))]


def typed_texts(names):
    texts = ["", "a", "av", "avenue", "avenue d", "bd", "boulevard", "rue", "rue d", "rue de", "ch", "chemin",
             "pl", "place", "princesse", "st", "de", "z", "qq", "a b", " ", "  ", "monte carlo", "\u00e9", "RUE",
             "Av De", "d", "du", "le", "la", "mon", "mo"]
    texts += [chr(c) for c in range(ord("a"), ord("z") + 1)]
    for name in names[::7]:
        w = words(name)
        if w:
            texts += [w[0][:2], w[0][:3], w[0]]
        if len(w) > 1:
            texts += [w[0] + " " + w[1][:1], w[1][:2], w[-1]]
    seen, out = set(), []
    for t in texts:
        if t not in seen:
            seen.add(t)
            out.append(t)
    return out


def main():
    names = street_names(sys.argv[1], sys.argv[3])
    tokens = [words(n) for n in names]
    out = ["names %d" % len(names)] + names
    for text in typed_texts(names):
        for area in (None, "*"):
            rows, letters, pos = filter_names(names, tokens, text, area)
            out += ["case", text, "~" if area is None else area, "rows " + " ".join(map(str, rows)),
                    "letters " + " ".join(str(ord(c)) for c in letters), "pos %d" % pos]
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
