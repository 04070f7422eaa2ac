"""The sample resource pack with some objects of its dictionary left out,
so that the map's POIs of those classes have a category the dictionary
does not know:

    pack_without_objects.py OUT.rsr ACRON...
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.join(HERE, "..", "..", "..", "tools", "resource_pack")


def main():
    out, dropped = sys.argv[1], sys.argv[2:]
    with tempfile.TemporaryDirectory() as folder:
        sources = os.path.join(folder, "sources")
        shutil.copytree(os.path.join(TOOL, "sources"), sources)
        path = os.path.join(sources, "map_objects.xml")
        with open(path, encoding="utf-8") as f:
            lines = f.readlines()
        kept = [line for line in lines if not any('acron="%s"' % a in line and "<obj " in line for a in dropped)]
        if len(lines) - len(kept) != len(dropped):
            raise SystemExit("not every object to drop was found")
        with open(path, "w", encoding="utf-8") as f:
            f.writelines(kept)
        subprocess.check_call([sys.executable, os.path.join(TOOL, "make_resource_pack.py"), out, "--sources", sources])


if __name__ == "__main__":
    main()
