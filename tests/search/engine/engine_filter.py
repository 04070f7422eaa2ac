"""The expected answers of the name search engine over the Monaco names
(Data (c) OpenStreetMap contributors, ODbL 1.0), from this test's own
reading of the filter, run from scratch for every typed text.

    python3 engine_filter.py EXTRACT OUT

The rows: the towns of the street index writer's addresses, its streets
with their town as area, the named points of the map writer (the POIs),
and for every street a "Street (Town)" row for the area-filter cases.

The filter: names and typed texts are lower-cased with the program's own
table (below); a name is cut to 511 units and split at spaces into its
words; the typed text is split at every space (empty pieces kept); every
typed piece must begin one of the words before the area's words (the area
filter's piece count, 0 for none or "*"); the letters are, for the last
typed piece, the letter after it in the word it began (or a space when more
words follow) and the same in every later word holding it anywhere; the
position is that of the matched word in the first accepted name; an area
filter starting with "*" keeps only names without "(", another keeps names
that hold it. An empty text with no area filter gives every row, and the
first letter of each word (or "*" above 512 rows).

OUT (UTF-8): "items N" and N lines "AREA<tab>NAME"; "sorted" and the row
numbers in name order (lower-cased first letter, then second letter, then
the whole name without letter case; equal names in row order); then per
typing run "run FILTER" ("~" for none) and per keystroke the lines
"key<tab>TEXT", "rows ...", "letters ..." (code points) and "pos P" (-1 when
nothing matched).
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "map_writer"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "search_index"))

import map_codes as mc  # noqa: E402
from osm_source import objects_from_elements, read_elements  # noqa: E402
from street_index import addresses_from_elements  # noqa: E402


def lower_unit(c):
    """The program's letter-case table: Latin, Latin-1, Turkish, Cyrillic."""
    o = ord(c)
    if 65 <= o <= 90 or 192 <= o <= 223 or 1040 <= o <= 1071:
        return chr(o + 32)
    if o in (286, 304, 350):
        return chr(o + 1)
    if o == 399:
        return chr(477)
    if 1024 <= o <= 1039:
        return chr(o + 80)
    if o == 1240:
        return chr(1241)
    return c


def lower(text):
    return "".join(lower_unit(c) for c in text)


def monaco_items(extract):
    elements = read_elements(extract)
    rows = addresses_from_elements(elements, "Monaco")
    towns = sorted({r[0] for r in rows})
    streets = sorted({(r[1], r[0]) for r in rows})
    items = [("", t) for t in towns] + [(town, street) for street, town in streets]
    for o in objects_from_elements(elements):
        if o.kind != "point" or o.cls in mc.SIGN_CLASSES or o.cls in mc.CAMERA_CLASSES:
            continue
        name = next((v for code, _, v in o.attrs if code == mc.ATTR_NAME), "")
        if name and "\t" not in name and "\n" not in name:
            items.append(("", name))
    items += [(town, "%s (%s)" % (street, town)) for street, town in streets]
    return items


def words(name):
    return [w for w in lower(name[:511]).split(" ") if w]


def append_next(rest, typed, more, letters):
    if len(rest) > typed:
        letters.append(rest[typed])
    elif more:
        letters.append(" ")


def filter_names(names, tokens, wildcard, area):
    low = lower(wildcard)
    area_words = 0 if area is None or area.startswith("*") else len(lower(area).split(" "))
    typed = low.split(" ")
    if low == "" and area is None:
        letters = ["*"] if len(names) > 512 else [w[0] for t in tokens for w in t]
        return list(range(len(names))), letters, -1
    rows, letters, pos = [], [], -1
    for n, name in enumerate(names):
        t_words = tokens[n]
        count = len(t_words)
        k = count - area_words
        if count < len(typed) or k < 1:
            continue
        ok = True
        for i, t in enumerate(typed):
            j = next((j for j in range(k) if t_words[j].startswith(t)), None)
            if j is None:
                ok = False
                break
            if not rows:
                pos = lower(name).find(t_words[j])
            if i == len(typed) - 1:
                append_next(t_words[j], len(t), j < count - 1 - area_words, letters)
                for j2 in range(j + 1, count):
                    p = t_words[j2].find(t)
                    if p >= 0:
                        append_next(t_words[j2][p:], len(t), j2 < count - 1 - area_words, letters)
        if not ok:
            continue
        if area is None or ("(" not in name if area.startswith("*") else lower(area) in lower(name)):
            rows.append(n)
    return rows, letters, pos


def typing(name, other):
    """The name letter by letter, backspaced to its first word, then the
    other name's first word typed after it."""
    texts = [name[:i] for i in range(1, len(name) + 1)]
    cut = name.find(" ")
    cut = len(name) // 2 if cut < 0 else cut + 1
    texts += [name[:i] for i in range(len(name) - 1, cut - 1, -1)]
    texts += [name[:cut] + other.split(" ")[0][:i] for i in range(1, len(other.split(" ")[0]) + 1)]
    return texts


def sort_order(names):
    def key(n):
        folded = [ord(lower_unit(c)) for c in names[n]]
        return (folded[0] if folded else 0, folded[1] if len(folded) > 1 else 0, folded)
    return sorted(range(len(names)), key=key)


def main():
    items = monaco_items(sys.argv[1])
    names = [name for _, name in items]
    tokens = [words(n) for n in names]
    out = ["items %d" % len(items)] + ["%s\t%s" % item for item in items]
    out += ["sorted " + " ".join(map(str, sort_order(names)))]
    filters = ["", "*", "Monaco", "monte-carlo"]
    for i, name in enumerate(names):
        for area in (None, filters[i % len(filters)]):
            out.append("run " + ("~" if area is None else area))
            for text in typing(name, names[(i * 7 + 3) % len(names)]):
                rows, letters, pos = filter_names(names, tokens, text, area)
                out += ["key\t" + text, "rows " + " ".join(map(str, rows)),
                        "letters " + " ".join(str(ord(c)) for c in letters), "pos %d" % pos]
    with open(sys.argv[2], "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
