"""Reads a quick-menu file "QM.dat" as written in UTF-8 and checks its form:
the header "1|QM|65001", then lines of three quoted fields separated by a
quote, a space and a quote, each line within 254 bytes with its line feed.
Writes one line per slot: its byte length, then text, image and command as
hex of UTF-16LE (each UTF-16 unit in the file is its own UTF-8 sequence).

    qm_file_reader.py QM.dat out.txt     (exit 1 on a malformed file)
"""
import sys


def units(raw):
    text = raw.decode("utf-8", "surrogatepass")
    return text.encode("utf-16-le", "surrogatepass").hex()


def main():
    data = open(sys.argv[1], "rb").read()
    lines = data.split(b"\n")
    if lines[-1] != b"" or lines[0] != b"1|QM|65001":
        sys.exit("no header or no final line feed")
    out = []
    for line in lines[1:-1]:
        if len(line) + 1 > 254 or not line.startswith(b'"') or not line.endswith(b'"'):
            sys.exit("bad line %r" % line)
        body = line[1:-1]
        first = body.find(b'" "')
        second = body.find(b'" "', first + 3)
        if first < 0 or second < 0 or b'"' in body[second + 3:]:
            sys.exit("bad fields %r" % line)
        fields = [body[:first], body[first + 3:second], body[second + 3:]]
        out.append(" ".join([str(len(line) + 1)] + [units(f) for f in fields]))
    open(sys.argv[2], "w").write("\n".join(out) + "\n")


main()
