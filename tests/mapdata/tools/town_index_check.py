"""The towns index (kind 2) part of search_index_check.py: the records, the
word entries' order and flags, the first-letter table and the extent."""
import struct


def check_towns(index, check_letters, text_at, need, sort_key):
    data = index.sections[136]
    records, at = {}, 0
    while at < len(data):
        need(at + 14 <= len(data), "a whole town record at %d" % at)
        lat, lon, streets, main = struct.unpack_from("<iiHH", data, at)
        name = text_at(data, at + 12, len(data))
        need(main in (0, 1), "main is 0 or 1")
        records[at] = {"lat": lat, "lon": lon, "streets": streets, "main": main, "name": name, "words": []}
        at += 12 + 2 * (len(name.encode("utf-16-le")) // 2 + 1)
    regions = index.table(72, 12)
    names = index.sections[96]
    words, keys = [], []
    for e in index.table(112, 9):
        offset, region, second, word = struct.unpack_from("<IHHB", e, 0)
        need(offset in records and word >= 12 and word % 2 == 0, "a word entry points at a town record")
        r = records[offset]
        need((region & 0xFFF) < len(regions), "a word's region exists")
        few, many = bool(region & 0x4000), bool(region & 0x8000)
        need(few == (r["streets"] < 10), "0x4000 marks fewer than 10 streets")
        need(many == (r["streets"] > 1000 or r["main"] == 1), "0x8000 marks more than 1000 streets or the main town")
        text = r["name"][(word - 12) // 2:]
        need(second == (ord(text[1]) if len(text) > 1 else 0), "second letter of '%s'" % text)
        r["words"].append((word - 12) // 2)
        r["region"] = region
        words.append(text)
        keys.append(([ord(c.upper()) if len(c.upper()) == 1 else ord(c) for c in text],
                     [ord(c.upper()) if len(c.upper()) == 1 else ord(c) for c in r["name"]], region & 0xFFF))
    need(keys == sorted(keys), "word entries in word, name and region order")
    check_letters(index, [w[0] if w else "" for w in words])
    if records:
        scale = 8.381903171539307e-08
        lats = [r["lat"] for r in records.values()]
        lons = [r["lon"] for r in records.values()]
        need(index.degrees == (min(lats) * scale, min(lons) * scale, max(lats) * scale, max(lons) * scale),
             "header extent in degrees")
    for i, reg in enumerate(regions):
        title_at, _, name_at = struct.unpack_from("<III", reg, 0)
        title = text_at(names, 2 * title_at, len(names)) if title_at != 0xFFFFFFFF else "-"
        print("region %d %s|%s" % (i, title, text_at(names, 2 * name_at, len(names))))
    for at in sorted(records):
        r = records[at]
        print("town %s|%s|%d|%d|%d|%d|%s|%04x" % (
            r.get("region", 0xFFFF) & 0xFFF if "region" in r else "-", r["name"], r["streets"], r["main"],
            r["lat"], r["lon"], ",".join(str(w) for w in sorted(r["words"])), r.get("region", 0) & 0xC000))
