"""The font library format "system.vxf", written field by field.

A library is a list of fonts; a font has a name, its metrics (1/256 em),
the face of each of the 8 style combinations (bold + 2 x italic + 4 x halo),
a character map (code -> glyph index, 0 = none of its own) and its faces,
each a list of glyphs of the same length. A glyph is its advance and its
contours; a contour is a list of (x, y) points with y growing downward and
offset so that the line's top lies at 128. Each contour is closed here by
repeating its first point.
"""
import struct

RECORD_SIZE = 92


def _glyph_words(contours):
    xs, ys = [], []
    for contour in contours:
        pts = list(contour)
        if not pts:
            continue
        if pts[-1] != pts[0]:
            pts.append(pts[0])
        for i, (x, y) in enumerate(pts):
            if not -32768 <= x <= 32767 or not 0 <= y <= 0x3FFF:
                raise ValueError("point out of the format's range: %r" % ((x, y),))
            xs.append(x)
            ys.append(y | (0x4000 if i == 0 else 0))
    return xs, ys


def font_bytes(font):
    faces = font["faces"]
    glyphs = len(faces[0])
    if any(len(face) != glyphs for face in faces):
        raise ValueError("every face needs the same glyph count")
    char_map = font["char_map"]
    xs, ys, offsets, advances = [], [], [], []
    for face in faces:
        for advance, contours in face:
            offsets.append(len(xs))
            gx, gy = _glyph_words(contours)
            xs += gx
            ys += gy
            advances.append(advance)
    offsets.append(len(xs))
    name = font["name"].encode("utf-16-le")[:62].ljust(64, b"\0")
    record = name + struct.pack(
        "<hhh8BBxHxxIHxx", font["internal_leading"], font["ascent"], font["descent"],
        *font["style_faces"], len(faces), glyphs, 2 * len(xs), len(char_map))
    assert len(record) == RECORD_SIZE
    out = [record, struct.pack("<%dH" % len(char_map), *char_map),
           struct.pack("<%dh" % len(advances), *advances),
           struct.pack("<%dI" % len(offsets), *offsets),
           struct.pack("<%dh" % len(xs), *xs), struct.pack("<%dH" % len(ys), *ys)]
    return b"".join(out)


def library_bytes(fonts):
    return struct.pack("<HB", RECORD_SIZE, len(fonts)) + b"".join(font_bytes(f) for f in fonts)
