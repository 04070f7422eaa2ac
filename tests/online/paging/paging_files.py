#!/usr/bin/env python3
"""The tests' own reader and writer of the paging client's binary files,
written from their byte tables: "messhistory.txt" and "profile.dat".

  paging_files.py history-write PATH JSON   JSON: {"version": 2, "entries": [[code, time, outgoing, peer, text] | null]}
  paging_files.py history-read PATH          prints "ok" or "refused", then a line per message:
                                             code, time's IEEE bits, outgoing, peer and text as hex units
  paging_files.py profile-write PATH JSON   JSON: {"version": 1, "text": "...", "strings": [[name, mask, kind, [[name, value]...]]]}
  paging_files.py profile-read PATH          prints {"ok": bool, "text": ..., "strings": [...]}
"""
import json
import struct
import sys

MAGIC = 0xFF00FF00


def text_bytes(s):
    units = s.encode("utf-16-le")
    return struct.pack("<I", len(units) // 2) + units


class Cut(Exception):
    pass


class Reader:
    def __init__(self, data):
        self.data, self.pos = data, 0

    def take(self, n):
        if self.pos + n > len(self.data):
            raise Cut()
        b = self.data[self.pos:self.pos + n]
        self.pos += n
        return b

    def u32(self):
        return struct.unpack("<I", self.take(4))[0]

    def i32(self):
        return struct.unpack("<i", self.take(4))[0]

    def f64(self):
        return struct.unpack("<d", self.take(8))[0]

    def u8(self):
        return self.take(1)[0]

    def text(self):
        n = self.u32()
        s = self.take(2 * n).decode("utf-16-le", "surrogatepass")
        return s.split("\0", 1)[0]


def units_hex(s):
    units = s.encode("utf-16-le", "surrogatepass")
    return "".join("%04x" % struct.unpack("<H", units[i:i + 2]) for i in range(0, len(units), 2)) or "-"


def history_write(path, spec):
    out = struct.pack("<IiI", MAGIC, spec.get("version", 2), len(spec["entries"]))
    for e in spec["entries"]:
        if e is None:
            out += b"\0"
            continue
        code, time, outgoing, peer, text = e
        out += b"\1" + struct.pack("<idB", code, time, 1 if outgoing else 0) + text_bytes(peer) + text_bytes(text)
    open(path, "wb").write(out)


def history_read(path):
    data = open(path, "rb").read()
    if len(data) < 12:
        return {"ok": False}
    r = Reader(data)
    if r.u32() != MAGIC or r.i32() != 2:
        return {"ok": False}
    entries = []
    try:
        for _ in range(r.u32()):
            if r.u8() == 0:
                continue
            code, time, outgoing = r.i32(), r.f64(), r.u8()
            entries.append([code, time, outgoing != 0, r.text(), r.text()])
    except Cut:
        pass
    return {"ok": True, "entries": entries}


def profile_write(path, spec):
    out = struct.pack("<i", spec.get("version", 1)) + text_bytes(spec["text"]) + struct.pack("<I", len(spec["strings"]))
    for name, mask, kind, values in spec["strings"]:
        out += text_bytes(name) + struct.pack("<III", mask, kind, len(values))
        for vname, value in values:
            out += text_bytes(vname) + struct.pack("<I", value)
    open(path, "wb").write(out)


def profile_read(path):
    data = open(path, "rb").read()
    if len(data) < 8:
        return {"ok": False}
    r = Reader(data)
    if r.i32() != 1:
        return {"ok": False}
    result = {"ok": True, "text": "", "strings": []}
    try:
        result["text"] = r.text()
        for _ in range(r.u32()):
            name, mask, kind = r.text(), r.u32(), r.u32()
            values = [[r.text(), r.u32()] for _ in range(r.u32())]
            result["strings"].append([name, mask, kind, values])
    except Cut:
        pass
    return result


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "history-write":
        history_write(path, json.loads(sys.argv[3]))
    elif command == "history-read":
        result = history_read(path)
        print("ok" if result["ok"] else "refused")
        for code, time, outgoing, peer, text in result.get("entries", []):
            bits = struct.unpack("<Q", struct.pack("<d", time))[0]
            print("%d %016x %d %s %s" % (code, bits, outgoing, units_hex(peer), units_hex(text)))
    elif command == "profile-write":
        profile_write(path, json.loads(sys.argv[3]))
    elif command == "profile-read":
        print(json.dumps(profile_read(path), sort_keys=True))
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
