#!/usr/bin/env python3
"""Writes a sample voice pack: one short WAV file per wave name the engine
speaks (the prompter's vocabulary, the approach warnings and the single
sounds), spoken by espeak-ng when it is installed, else as tones.

  make_voice_pack.py OUT [--language en] [--pack sample] [--form folder|package|archive]
                     [--version N]

folder:  OUT/<language>/<pack>/<wave>.<language>.wav, as the voice folder
         holds a pack.
package: OUT/<pack>/ with the waves as <wave>.<language>.wav and the package
         description "pkg.ini" (UTF-16 little-endian, no byte-order mark)
         naming the folder, as an installed voice package.
archive: OUT/<pack>.pkg, the zip archive a package arrives in: the waves and
         "pkg.ini" at its root, the description naming "<pack>/" as the
         folder under the writable voice folder it unpacks into.
"""
import argparse
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

RATE = 16000


def vocabulary():
    names = ["in1000", "in0500", "in0400", "in0350", "in0300", "in0250", "in0200", "in0150", "in0100"]
    names += ["keepcenter", "turnleft", "turnright", "keepleft", "keepright", "uturn", "uturnleft",
              "uturnright", "uturnasap", "exitleft", "exit", "finish", "stop", "mapchange"]
    names += ["rapid"] + [str(d) for d in range(1, 10)]
    names += ["cycle", "leftagainleft", "leftthenright", "rightthenleft", "rightagainright", "then"]
    names += ["afterbridge", "aftercrossing", "afterviaduct", "beforebridge", "beforecrossing", "beforeviaduct"]
    names += ["fromsideway", "fromyard"]
    names += ["highwayexit", "highwayentry", "tosideway", "tobridge", "totunnel", "underbridge",
              "underviaduct", "tocrossing", "tofuel", "toparking", "toquay", "toyard", "toonewayroad"]
    names += ["nearestturnafter", "d600faraway", "km", "km-a", "km-ov"]
    names += ["d%d00" % d for d in range(1, 6)] + ["d%d0" % d for d in range(2, 10)]
    names += ["d1%d" % d for d in range(10)] + ["d%d" % d for d in range(1, 10)]
    # The approach warnings and their distances.
    names += ["approach", "radars", "warnhighspeed", "appr2accident", "appr2badroad", "appr2closedroad",
              "appr2danger", "appr2patrol", "appr2tug"]
    names += ["in0600", "in0700", "in0800", "in0900", "in1500"]
    # The acronyms of the sample dictionary's warned signs and cameras.
    names += ["speed_camera", "stop", "give_way", "crossing", "bumpsp", "dngmhv"]
    # Single sounds the controller plays by name.
    names += ["errorupdate", "sendjaminfo"]
    seen = []
    for n in names:
        if n not in seen:
            seen.append(n)
    return seen


def spoken_text(name):
    words = {"km-a": "kilometres", "km-ov": "kilometres", "km": "kilometre", "bumpsp": "speed bump",
             "dngmhv": "heavy vehicles"}
    if name in words:
        return words[name]
    if name.startswith("in") and name[2:].isdigit():
        return "in %d metres" % int(name[2:])
    if name.startswith("d") and name[1:].isdigit():
        return name[1:]
    return name.replace("appr2", "approaching ").replace("-", " ").replace("_", " ")


def tone_wav(name):
    """A tone whose pitch and length come from the name, 16-bit mono."""
    pitch = 300 + sum(ord(c) for c in name) % 500
    count = RATE * (150 + 10 * len(name)) // 1000
    samples = bytearray()
    for i in range(count):
        fade = min(1.0, i / 160.0, (count - i) / 160.0)
        samples += struct.pack("<h", int(12000 * fade * math.sin(2 * math.pi * pitch * i / RATE)))
    header = b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(samples))
    return header + bytes(samples)


def write_wave(path, name, espeak):
    if espeak:
        done = subprocess.run([espeak, "-v", "en", "-w", path, spoken_text(name)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if done.returncode == 0 and os.path.getsize(path) > 44:
            return
    with open(path, "wb") as f:
        f.write(tone_wav(name))


def write_pkg_ini(folder, pack, language, named_folder, version=1):
    lines = ["Id=%s-%s" % (language, pack), "Name=%s" % pack, "Folder=%s/" % named_folder.replace("\\", "/"),
             "Data=0", "PackageType=1", "Version=%d" % version]
    with open(os.path.join(folder, "pkg.ini"), "wb") as f:
        f.write("\r\n".join(lines).encode("utf-16-le") + "\r\n".encode("utf-16-le"))


def write_archive(out, pack, language, version, espeak):
    with tempfile.TemporaryDirectory() as folder:
        write_waves(folder, language, espeak)
        write_pkg_ini(folder, pack, language, pack, version)
        with zipfile.ZipFile(os.path.join(out, pack + ".pkg"), "w", zipfile.ZIP_DEFLATED) as z:
            for name in sorted(os.listdir(folder)):
                z.write(os.path.join(folder, name), name)


def write_waves(folder, language, espeak):
    for name in vocabulary():
        write_wave(os.path.join(folder, "%s.%s.wav" % (name, language)), name, espeak)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--language", default="en")
    parser.add_argument("--pack", default="sample")
    parser.add_argument("--form", choices=["folder", "package", "archive"], default="folder")
    parser.add_argument("--version", type=int, default=1, help="the archive's package version")
    parser.add_argument("--tones", action="store_true", help="tones even when espeak-ng is installed")
    args = parser.parse_args()
    espeak = None if args.tones else shutil.which("espeak-ng")
    if args.form == "archive":
        os.makedirs(args.out, exist_ok=True)
        write_archive(args.out, args.pack, args.language, args.version, espeak)
        return 0
    if args.form == "folder":
        folder = os.path.join(args.out, args.language, args.pack)
    else:
        folder = os.path.join(args.out, args.pack)
    os.makedirs(folder, exist_ok=True)
    write_waves(folder, args.language, espeak)
    if args.form == "package":
        write_pkg_ini(folder, args.pack, args.language, os.path.abspath(folder))
    return 0


if __name__ == "__main__":
    sys.exit(main())
