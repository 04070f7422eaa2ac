#!/usr/bin/env python3
"""The friends list file "logins.txt", written and read from its line table
alone: UTF-16LE after the mark FF FE, every line ended by a line feed; the
count of friends, then twelve lines a friend (display name, key, group, the
zones to stay out of and those to stay in, each name followed by ",", the
"h:m" start and end, external "1"/"0", record track "1"/"0", the id as a
signed number, the own and the offered flags).

  logins_file.py read PATH           prints the count, then each friend as a
                                     JSON list of his twelve fields parsed
  logins_file.py write PATH NL JSON  writes the count line and the lines of
                                     the JSON list of lists of strings, each
                                     line ended by NL ("lf" or "crlf")
"""
import json
import sys


def zones(line):
    if line == "":
        return []
    if not line.endswith(","):
        sys.exit("zone line without its last comma: %r" % line)
    return line[:-1].split(",")


def hour_minute(line):
    h, m = line.split(":")
    return [int(h), int(m)]


def flag(line):
    if line not in ("0", "1"):
        sys.exit("not a flag: %r" % line)
    return line == "1"


def read(path):
    data = open(path, "rb").read()
    if data[:2] != b"\xff\xfe":
        sys.exit("no byte-order mark")
    text = data[2:].decode("utf-16-le")
    if "\r" in text or not text.endswith("\n"):
        sys.exit("lines do not end with a lone line feed")
    lines = text[:-1].split("\n")
    count = int(lines[0])
    if len(lines) != 1 + 12 * count:
        sys.exit("%d lines for %d friends" % (len(lines), count))
    print(count)
    for r in range(count):
        l = lines[1 + 12 * r:13 + 12 * r]
        print(json.dumps([l[0], l[1], l[2], zones(l[3]), zones(l[4]), hour_minute(l[5]), hour_minute(l[6]),
                          flag(l[7]), flag(l[8]), int(l[9]), int(l[10]), int(l[11])]))


def write(path, newline, records):
    nl = {"lf": "\n", "crlf": "\r\n"}[newline]
    lines = [str(len(records))] + [line for r in records for line in r]
    with open(path, "wb") as f:
        f.write(b"\xff\xfe" + "".join(line + nl for line in lines).encode("utf-16-le"))


if __name__ == "__main__":
    if sys.argv[1] == "read":
        read(sys.argv[2])
    else:
        write(sys.argv[2], sys.argv[3], json.loads(sys.argv[4]))
