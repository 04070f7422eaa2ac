#!/usr/bin/env python3
"""Writes "HotKeys.dat" files as a tool or a host would prepare them, from the
format's description, into a folder:

    hot_keys_writer.py FOLDER

- "utf8.dat": the header "1|HotKeys|65001", the bindings in UTF-8;
- "cp1251.dat": no header, the bindings in Windows-1251;
- "header1251.dat": the header "1|HotKeys|1251", the bindings in 1251;
- "crlf.dat": the UTF-8 file with CR LF line ends and no final line end.
Every file holds the same bindings (BINDINGS: key code, second text, first
text, command), written "%X \"%s\" \"%s\" \"%s\"", in ascending key order.
"""
import os
import sys

BINDINGS = [
    (0x0D, "Ввод", "ok", "menu_main"),
    (0x1B, "Esc", "", "back"),
    (0x25, "Влево", "стрелка", "left"),
    (0x70, "", "", "MainCommands"),
]


def lines():
    return ['%X "%s" "%s" "%s"' % b for b in sorted(BINDINGS)]


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    body = "".join(line + "\n" for line in lines())
    write(os.path.join(folder, "utf8.dat"), ("1|HotKeys|65001\n" + body).encode("utf-8"))
    write(os.path.join(folder, "cp1251.dat"), body.encode("cp1251"))
    write(os.path.join(folder, "header1251.dat"), ("1|HotKeys|1251\n" + body).encode("cp1251"))
    write(os.path.join(folder, "crlf.dat"), ("1|HotKeys|65001\r\n" + "\r\n".join(lines())).encode("utf-8"))


if __name__ == "__main__":
    main()
