#!/usr/bin/env python3
"""The paging client's request records as the tests expect them, written
from the request tables: per request its code and its parameters in order
as id:type (id:type=value where the value is fixed), and which subscription
port carries which codes. Checks what the message server saw.

CLI:
  paging_requests.py check SEEN CALLS
  paging_requests.py read TAG=HEX ...
                                  each request buffer decoded by the
                                  envelope reader, its records as "TAG rec ..."
  paging_requests.py route JSON   [[lat, lon, time, name], ...] as the
                                  280-byte route points, in hex
SEEN is the message server's ".seen" file; CALLS lists the requests made,
one name a line, in call order. For every port the records it received, in
connection order, must be the calls whose code it carries, in call order,
each with exactly its parameters. Prints "ok N" (N records checked) or one
line per difference.
"""
import json
import os
import re
import struct
import sys

# Port index (2010 + index) -> the codes its subscription carries.
PORTS = {
    0: {7, 8, 13, 43, 44, 40, 41, 42, 46},
    1: {8, 13, 49},
    2: {9, 10, 11, 12, 5, 4, 6, 14, 15},
    3: {1, 2, 9, 10, 51},
    4: {38},
    5: {45},
    6: {1, 48, 50, 21, 20, 31, 23, 26},
}

# name -> (code, parameters). Types: 1 int, 3 double, 4 wide text, 5 text,
# 7 array, 8 blob.
TABLE = {
    "SendRequestAuthorization": (51, "8:1=1 1:4 30:4 6:1"),
    "SendConfirmAuthorization": (51, "8:1=2 1:4 6:1 30:4 29:1 66:1=1"),
    "SendAddMonObject": (51, "8:1=3 1:4 30:4 6:1 29:1"),
    "SendDeleMonObject": (51, "8:1=4 29:1"),
    "SendGetMonObjectList": (51, "29:1 8:1=5"),
    "SendGetMonObjectPos": (51, "8:1=6 6:1=3"),
    "SendGetInstID": (51, "8:1=7"),
    "SendUpdateMonObj": (51, "8:1=8 29:1 30:4 6:1 43:1=1"),
    "SendUpdateMeMonObj": (51, "8:1=9 29:1 6:1"),
    "SendDelFromContacts": (51, "8:1=10 29:1"),
    "SendDeviceToken": (51, "8:1=16 66:1=0 20:8"),
    "SendPosition": (1, "25:1 26:1 13:1 4:3 6:1"),
    "GetPosition": (2, "29:5 8:1"),
    "GetBroadCastByName": (2, "1:5 22:3 6:1"),
    "GetBroadCastByInstIdText": (10, "29:5 22:3 6:1=3"),
    "GetBroadCastByInstIdWide": (10, "29:5 22:3 6:1=3"),
    "GetBroadCastByInstIdObject": (10, "29:1 22:3 6:1=3"),
    "SendBroadCast": (9, "22:3 6:1 5:1 20:8 8:1=1"),
    "SendRoute": (9, "22:3 6:1=1 5:1=1440 20:8 8:1=1"),
    "SendOperatorMessage": (9, "22:3 6:1=2 5:1=1440 20:8 8:1=1"),
    "SendCustomEvent": (9, "6:1=3 5:1 20:8"),
    "OfferRoute": (11, "29:5 7:4 18:7"),
    "SendAcceptRoute": (12, "1:5 6:1"),
    "SendMessageByInstId": (6, "29:5 7:4 6:1 25:1 26:1"),
    "SendMessageByName": (6, "1:5 7:4 6:1"),
    "SendMessageByInstIds": (6, "29:7 7:4 6:1"),
    "SendMessageByGroup": (6, "29:5 7:4 6:1"),
    "SendDinEvent": (7, "6:1 25:1 26:1 30:4 4:3"),
    "SendDinEventDoubles": (7, "6:1 8:1 2:3 3:3 15:3"),
    "SendDinTextEvent": (40, "6:1 25:1 26:1 30:4 4:3 7:4 65:1"),
    "SendDinTextEventDoubles": (40, "6:1 8:1 2:3 3:3 15:3"),
    "GetEvents": (43, "6:1 22:3 30:4"),
    "GetTextEvents": (41, "6:1=0 22:3 30:4"),
    "GetSquareEvents": (44, "25:1 26:1 18:7"),
    "GetSquareEventsAdv": (13, "25:1 26:1 66:1=3 8:1=1 24:7"),
    "GetSquareTextEvents": (42, "25:1 26:1 18:7"),
    "SendClientCustomEvent": (18, "5:3 29:5 2:3 3:3 7:4"),
    "GetNews": (38, "22:3 8:1=1 25:1 26:1"),
    "SendSos": (45, "8:1 30:4 32:4 7:4 25:1 26:1"),
    "SendClientTaxiOrder": (48, "8:1 30:4 32:4 7:4 20:8 22:3 33:1"),
    "GetTaxiTarif": (50, ""),
    "SetBinaryData": (14, "29:5 7:5 20:8"),
    "GetBinaryData": (15, "29:5 7:5"),
    "SendProfile": (16, "7:5 30:5 20:8"),
    "GetProfile": (17, "7:5 30:5"),
    "SetAdvPoiStatistic": (49, "30:4 4:3 21:1 66:1=3 5:1=30 20:8"),
}

# One decoded parameter: id:type, then :value (a JSON text may hold spaces).
PARAM = re.compile(r'(\d+):(\d+)(?::("(?:[^"\\]|\\.)*"|\S*))?')


def params_of(line):
    """The (id, type, value) triples of a decoded "rec" line."""
    head = re.match(r"rec code=(\d+) n=(\d+) ?", line)
    return int(head.group(1)), [(m.group(1), m.group(2), m.group(3)) for m in PARAM.finditer(line, head.end())]


def matches(want, got):
    if len(want) != len(got):
        return False
    for w, (pid, ptype, value) in zip(want, got):
        wid, rest = w.split(":")
        wtype, _, wvalue = rest.partition("=")
        if (wid, wtype) != (pid, ptype) or (wvalue and wvalue != value):
            return False
    return True


def check(seen_path, calls_path):
    calls = [l.strip() for l in open(calls_path) if l.strip()]
    received = {}
    for line in open(seen_path):
        index, conn, text = line.rstrip("\n").split("\t", 2)
        if text.startswith("rec "):
            received.setdefault(int(index), []).append((int(conn), text))
    errors, checked = [], 0
    for index, codes in PORTS.items():
        want = [c for c in calls if TABLE[c][0] in codes]
        got = [t for _, t in sorted(received.get(index, []), key=lambda x: x[0])]
        if len(want) != len(got):
            errors.append("port %d: %d records, %d expected" % (2010 + index, len(got), len(want)))
            continue
        for name, text in zip(want, got):
            code, spec = TABLE[name]
            got_code, got_params = params_of(text)
            if got_code != code or not matches(spec.split(), got_params):
                errors.append("port %d: %s: %s" % (2010 + index, name, text))
            checked += 1
    print("\n".join(errors) if errors else "ok %d" % checked)


def read(args):
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
    import mess_envelope
    for arg in args:
        tag, _, hexed = arg.partition("=")
        try:
            lines = mess_envelope.read_request(bytes.fromhex(hexed))
        except mess_envelope.Bad as e:
            lines = ["bad " + str(e)]
        for line in lines:
            if not line.startswith("hdr "):
                print(tag + " " + line.rstrip())


def route(points):
    out = b""
    for lat, lon, time, name in points:
        out += struct.pack("<ddd", lat, lon, time) + name.encode("utf-16-le").ljust(256, b"\0")
    return out.hex()


if __name__ == "__main__":
    if sys.argv[1] == "check":
        check(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "read":
        read(sys.argv[2:])
    elif sys.argv[1] == "route":
        print(route(json.loads(sys.argv[2])))
