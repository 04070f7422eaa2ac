#!/usr/bin/env python3
"""The message exchange's envelope, written from its tables: a reader of
requests (header, records, parameters and their bodies, every offset and
length checked) and a writer of replies from a JSON description, including
the malformed ones a test asks for.

CLI:
  mess_envelope.py read HEX      prints the request decoded, one line a part
  mess_envelope.py write JSON    prints the reply as hex
  mess_envelope.py stat HEX      prints an advertising statistics payload
Reply JSON: {"status", "interval", "first" (padded to), "first_word" (the
word alone), "count", "size", "tail", "cut",
"records": [{"code", "params": [[id, type, value, {"offset": n}]], "length",
"n", "hex"}]}. A body value {"hex": ...} is written as those bytes.
"""
import json
import struct
import sys

MAGIC = 0x56584D53
HEADER = 52


class Bad(Exception):
    pass


def u32(b, at):
    if at + 4 > len(b):
        raise Bad("cut at %d" % at)
    return struct.unpack_from("<I", b, at)[0]


def body_of(ptype, value):
    if isinstance(value, dict):
        return bytes.fromhex(value["hex"])
    if ptype == 4:
        return value.encode("utf-16-le") + b"\0\0"
    if ptype == 5:
        return value.encode("cp1251") + b"\0"
    if ptype == 7:
        size, count, data = value
        return struct.pack("<II", size, count) + bytes.fromhex(data)
    if ptype == 8:
        data = bytes.fromhex(value)
        return struct.pack("<I", len(data) + 4) + data
    return b""


def write_record(r):
    if "hex" in r:
        return bytes.fromhex(r["hex"])
    params = r.get("params", [])
    n = len(params)
    heads, bodies = b"", b""
    at = 12 + 24 * n
    for p in params:
        pid, ptype, value = p[0], p[1], p[2] if len(p) > 2 else None
        extra = p[3] if len(p) > 3 else {}
        field = b"\0" * 8
        if ptype == 1:
            field = struct.pack("<iI", value, 0)
        elif ptype == 3:
            field = struct.pack("<d", value)
        elif ptype in (4, 5, 7, 8):
            body = body_of(ptype, value)
            field = struct.pack("<II", extra.get("offset", at), 0)
            bodies += body
            at += len(body)
        elif ptype != 0:
            field = bytes.fromhex(value)
        heads += struct.pack("<IIII", pid, 0, ptype, 0) + field
    length = r.get("length", 12 + len(heads) + len(bodies))
    return struct.pack("<III", length, r["code"], r.get("n", n)) + heads + bodies


def write_reply(spec):
    records = b"".join(write_record(r) for r in spec.get("records", []))
    first = spec.get("first", 36)
    head = struct.pack("<IIIIIIIII", 0, MAGIC, spec.get("status", 0), spec.get("first_word", first), 0, 0, 0,
                       spec.get("count", len(spec.get("records", []))), spec.get("interval", 0))
    head += b"\0" * max(0, first - len(head))
    out = head + records + bytes.fromhex(spec.get("tail", ""))
    out = struct.pack("<I", spec.get("size", len(out))) + out[4:]
    if "cut" in spec:
        out = out[:spec["cut"]]
    return out


def param_text(rec, at, pid, ptype, field, end):
    if ptype == 0:
        return "%d:0" % pid, None
    if ptype == 1:
        return "%d:1:%d" % (pid, struct.unpack("<i", field[:4])[0]), None
    if ptype == 3:
        return "%d:3:%r" % (pid, struct.unpack("<d", field)[0]), None
    if ptype not in (4, 5, 7, 8):
        return "%d:%d:%s" % (pid, ptype, field.hex()), None
    off = struct.unpack("<I", field[:4])[0]
    b = rec[off:end]
    if ptype == 4:
        units = [struct.unpack_from("<H", b, i)[0] for i in range(0, len(b) - 1, 2)]
        if 0 not in units:
            raise Bad("wide text unterminated")
        k = units.index(0)
        text = b[:2 * k].decode("utf-16-le")
        return "%d:4:%s" % (pid, json.dumps(text)), (off, 2 * k + 2)
    if ptype == 5:
        k = b.index(0) if 0 in b else -1
        if k < 0:
            raise Bad("text unterminated")
        return "%d:5:%s" % (pid, json.dumps(b[:k].decode("cp1251"))), (off, k + 1)
    if ptype == 7:
        size, count = struct.unpack_from("<II", b, 0)
        n = 8 + size * count
        if n > len(b):
            raise Bad("array past the record")
        return "%d:7:%d:%d:%s" % (pid, size, count, b[8:n].hex()), (off, n)
    total = struct.unpack_from("<I", b, 0)[0]
    if total < 4 or total > len(b):
        raise Bad("blob size")
    return "%d:8:%s" % (pid, b[4:total].hex()), (off, total)


def read_record(b, at):
    length, code, n = u32(b, at), u32(b, at + 4), u32(b, at + 8)
    if length < 12 + 24 * n or at + length > len(b):
        raise Bad("record length %d" % length)
    rec = b[at:at + length]
    parts = []
    expect = 12 + 24 * n
    for i in range(n):
        p = 12 + 24 * i
        pid, ptype = u32(rec, p), u32(rec, p + 8)
        text, body = param_text(rec, at, pid, ptype, rec[p + 16:p + 24], length)
        if body:
            if body[0] != expect:
                raise Bad("body of parameter %d at %d, not %d" % (i, body[0], expect))
            expect += body[1]
        parts.append(text)
    if expect != length:
        raise Bad("record holds %d bytes after its bodies" % (length - expect))
    return "rec code=%d n=%d %s" % (code, n, " ".join(parts)), length


def read_request(b):
    if len(b) < HEADER:
        raise Bad("header cut")
    words = struct.unpack_from("<9I", b, 0)
    total, magic, status, first, kind, r1, r2, count, client = words
    if b[4:8] != b"SMXV" or magic != MAGIC:
        raise Bad("magic")
    if total != len(b) or status != 0 or first != HEADER or kind != 2 or r1 or r2:
        raise Bad("header words %r" % (words,))
    ident = b[36:52].rstrip(b"\0").decode("latin-1")
    lines = ["hdr total=%d count=%d client=%d id=%s" % (total, count, client, ident)]
    at = HEADER
    for _ in range(count):
        line, length = read_record(b, at)
        lines.append(line)
        at += length
    if at != len(b):
        raise Bad("%d bytes after the records" % (len(b) - at))
    return lines


def read_statistic(b):
    """An advertising statistics payload: per code its (state=ms) pairs."""
    g, at, parts = u32(b, 0), 4, []
    for _ in range(g):
        code, n = u32(b, at), u32(b, at + 4)
        at += 8
        pairs = []
        for _ in range(n):
            pairs.append("%d=%d" % (u32(b, at + 4), u32(b, at)))
            at += 8
        parts.append("%d:%s" % (code, ",".join(pairs)))
    if at != len(b):
        raise Bad("%d bytes after the codes" % (len(b) - at))
    return " ".join(["g=%d" % g] + parts)


def main():
    if sys.argv[1] == "stat":
        try:
            print(read_statistic(bytes.fromhex(sys.argv[2])))
        except Bad as e:
            print("bad " + str(e))
    elif sys.argv[1] == "read":
        try:
            print("\n".join(read_request(bytes.fromhex(sys.argv[2]))))
        except Bad as e:
            print("bad " + str(e))
    else:
        print(write_reply(json.loads(sys.argv[2])).hex())


if __name__ == "__main__":
    main()
