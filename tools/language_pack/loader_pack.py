"""The entries of a language pack for the loader's tests, in the order the
loader meets them in the archive's central directory:

    loader_entries(code_pages) -> list of (entry name, bytes)

- "layouts.xml", the plain layouts document, first of all ("size_any" and
  "shared"); "layouts800x480.xml" and "layouts480x320.xml" ("size_800x480",
  "size_480x320", both "shared" too) and "layouts_extra.xml" ("size_extra"),
  a layouts name of no screen; then "later.xml", whose "shared" layout is
  replaced only by a layouts document loaded after it;
- one language document "lang/lang_<cp>.xml" per code page, in the order
  given: its "langname" ("Lang <cp>"), a string "hello" in its own table, a
  "translit" item and "poitags" of the topic "GeneralPOI" (FOOD with two
  words, CAFE with one, one tag without "acron", BANK without "value"), and
  of the topic "Other" (MONEY);
- "general/" and 243 "d" and ".bmp" (255 bytes, the most a name may have),
  and the same followed by ".txt", which the archive reader's buffer cuts
  to that name (LONG_IMAGE); "short.xml" of the language 8888 and
  "x\\short.xml", which the document loader would take for it;
- bitmaps "arrow" in the folders "day", "day_2x", "day_3x", "night",
  "general" (with "general/arrow_mask.bmp"), "GENERAL/Pin.BMP", "Day_2X/knob.bmp",
  "dayglow/sun.bmp", "solo.bmp" (its folder is its whole name), a folder
  entry "day_2x/", "abcd", "notes.txt".
"""

from layout_documents import utf16

LONG_IMAGE = "general/" + "d" * 243 + ".bmp"


def layouts(*names):
    return utf16("<layouts>\n%s</layouts>\n" % "".join('  <layout name="%s"/>\n' % n for n in names))


def language(cp):
    return utf16("""<language>
  <langname id="%d" name="Lang %d" sname="l%d"/>
  <stringtable>
    <table langid="%d">
      <string name="hello" value="hello %d"/>
    </table>
  </stringtable>
  <translit>
    <item name="%s" value="x%d"/>
  </translit>
  <poitags topic="GeneralPOI">
    <tag acron="FOOD" value="food %d,snack"/>
    <tag value="orphan"/>
    <tag acron="BANK"/>
    <tag acron="CAFE" value="cafe %d"/>
  </poitags>
  <poitags topic="Other">
    <tag acron="MONEY" value="money"/>
  </poitags>
</language>
""" % (cp, cp, cp, cp, cp, chr(0x100 + cp % 256), cp, cp, cp))


def loader_entries(code_pages, bitmap):
    assert len(LONG_IMAGE) == 255
    entries = [("layouts.xml", layouts("size_any", "shared")),
               ("layouts800x480.xml", layouts("size_800x480", "shared")),
               ("layouts480x320.xml", layouts("size_480x320", "shared")),
               ("layouts_extra.xml", layouts("size_extra")),
               ("later.xml", layouts("later", "shared"))]
    entries += [("lang/lang_%d.xml" % cp, language(cp)) for cp in code_pages]
    short_doc = utf16('<menus>\n  <langname id="8888" name="Short"/>\n</menus>\n')
    entries += [(LONG_IMAGE, bitmap(5)), (LONG_IMAGE + ".txt", b"not a bitmap"),
                ("short.xml", short_doc), ("x\\short.xml", short_doc)]
    for i, folder in enumerate(("day", "day_2x", "day_3x", "night", "general")):
        entries.append((folder + "/arrow.bmp", bitmap(4 + i)))
    entries += [("general/arrow_mask.bmp", bitmap(3)), ("GENERAL/Pin.BMP", bitmap(3)),
                ("Day_2X/knob.bmp", bitmap(3)), ("dayglow/sun.bmp", bitmap(3)), ("solo.bmp", bitmap(3)),
                ("day_2x/", b""), ("abcd", b"abcd"), ("notes.txt", b"notes")]
    return entries
