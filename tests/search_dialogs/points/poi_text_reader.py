"""Reads a user POI text file ("Poi.bkm") as its format is described, apart
from the engine, and prints one JSON line a record:

    poi_text_reader.py FILE
    {"code": 201, "name": "Casino", "lat": 43.7394, "lon": 7.4282, "attrs": [[9, "Place du Casino"], ...]}

The first line must be "2|topic|codepage" (a version of 2 or more); a UTF-8
byte order mark before it is skipped. Each record line is the object code,
the name, the latitude and the longitude, then pairs of attribute code and
value; values stay text. A malformed file exits with status 1.
"""
import json
import sys


def records(data):
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    lines = [line for line in data.decode("utf-8").replace("\r", "\n").split("\n") if line]
    if not lines:
        raise ValueError("empty file")
    head = lines[0].split("|")
    if len(head) < 2 or not head[0].isdigit() or int(head[0]) < 2:
        raise ValueError("bad first line: %r" % lines[0])
    for line in lines[1:]:
        fields = line.split("|")
        if fields and fields[-1] == "":
            fields = fields[:-1]
        if len(fields) < 4 or len(fields) % 2:
            raise ValueError("bad record: %r" % line)
        pairs = [[int(fields[i]), fields[i + 1]] for i in range(4, len(fields), 2)]
        yield {"code": int(fields[0]), "name": fields[1], "lat": float(fields[2]), "lon": float(fields[3]),
               "attrs": pairs}


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: poi_text_reader.py FILE")
    try:
        with open(sys.argv[1], "rb") as f:
            found = list(records(f.read()))
    except (OSError, ValueError, UnicodeDecodeError) as e:
        print(e, file=sys.stderr)
        sys.exit(1)
    for record in found:
        print(json.dumps(record, ensure_ascii=False))


if __name__ == "__main__":
    main()
