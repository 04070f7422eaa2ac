#!/usr/bin/env python3
"""The client identity record as a server reads it: the block count, the
seed in clear, the body unscrambled with the tests' own scrambler, then the
flagged fields in the order of their bits, each held to its limit, and the
padding, which must be zeros.

Usage: identity_record.py HEX   (the record with its count byte)
Prints one JSON object: "body" (hex, unscrambled), "seed_ok" (the seed is
the one the body gives), "fields" and "problems" (empty for a sound record).
       identity_record.py write JSON   (the fields, named as read prints them)
Prints the record the fields make, with its count byte, as hex.
"""
import json
import struct
import sys

import user_scrambler

# Bit, name, form, limit (units or bytes); the body's order is the bits'.
FIELDS = (
    (0x1, "login", "utf16", 39),
    (0x2, "password", "utf16", 39),
    (0x4, "client_number", "<I", None),
    (0x8, "text1", "bytes", 19),
    (0x10, "device_data", "bytes", 254),
    (0x20, "request", "<I", None),
    (0x40, "time", "<d", None),
    (0x80, "device_code", "bytes", 19),
    (0x100, "request_param", "<I", None),
    (0x200, "version_major", "<H", None),
    (0x400, "version_minor", "<H", None),
    (0x800, "client_value", "<I", None),
    (0x1000, "second_data", "bytes", 254),
)


class Cut(Exception):
    pass


def _take(body, at, n):
    if at + n > len(body):
        raise Cut("a field runs past the body at %d" % at)
    return body[at:at + n], at + n


def parse_body(body):
    """(fields, problems) of an unscrambled body."""
    problems = []
    fields = {}
    try:
        raw, at = _take(body, 0, 4)
        flags = struct.unpack("<I", raw)[0]
        fields["flags"] = flags
        if flags & ~0x1FFF:
            problems.append("unknown flags 0x%x" % (flags & ~0x1FFF))
        for bit, name, form, limit in FIELDS:
            if not flags & bit:
                continue
            if form in ("utf16", "bytes"):
                count, at = _take(body, at, 1)
                unit = 2 if form == "utf16" else 1
                if count[0] > limit:
                    problems.append("%s holds %d, more than %d" % (name, count[0], limit))
                raw, at = _take(body, at, count[0] * unit)
                fields[name] = raw.decode("utf-16-le") if form == "utf16" else raw.hex()
            else:
                raw, at = _take(body, at, struct.calcsize(form))
                fields[name] = struct.unpack(form, raw)[0]
        if any(body[at:]):
            problems.append("padding is not zeros")
        if len(body) - at >= 16:
            problems.append("more than one block of padding")
    except Cut as e:
        problems.append(str(e))
    return fields, problems


def read_record(record):
    """The whole record as sent: count byte, seed, body."""
    if len(record) < 5 or len(record) != 5 + record[0] * 16:
        return {"problems": ["%d bytes for %d blocks" % (len(record), record[0] if record else 0)]}
    seed = struct.unpack("<I", record[1:5])[0]
    body = user_scrambler.crypt(seed, record[5:])
    fields, problems = parse_body(body)
    seed_ok = user_scrambler.make_seed(body, len(body)) == seed
    if not seed_ok:
        problems.append("the seed is not the body's")
    return {"body": body.hex(), "seed_ok": seed_ok, "fields": fields, "problems": problems}


def write_record(fields):
    """The record of the fields: flags from the names given, the body in the
    order of the bits, zeros to a whole block, scrambled with its own seed."""
    flags = 0
    body = b""
    for bit, name, form, _ in FIELDS:
        if name not in fields:
            continue
        flags |= bit
        value = fields[name]
        if form == "utf16":
            body += bytes([len(value)]) + value.encode("utf-16-le")
        elif form == "bytes":
            raw = bytes.fromhex(value)
            body += bytes([len(raw)]) + raw
        else:
            body += struct.pack(form, value)
    body = struct.pack("<I", flags) + body
    body += bytes(-len(body) % 16)
    seed = user_scrambler.make_seed(body, len(body))
    return bytes([len(body) // 16]) + struct.pack("<I", seed) + user_scrambler.crypt(seed, body)


if __name__ == "__main__":
    if sys.argv[1] == "write":
        print(write_record(json.loads(sys.argv[2])).hex())
    else:
        print(json.dumps(read_record(bytes.fromhex(sys.argv[1])), sort_keys=True))
