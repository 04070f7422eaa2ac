"""What the loopback script peers share: the script file (connection n plays
line n, the last line again once they run out), the ".seen" file each
connection's notes are appended to, and the listening loop that says its
port first."""
import asyncio
import sys


class Scripts:
    def __init__(self, path):
        with open(path) as f:
            self.lines = [line.strip() for line in f if line.strip()]
        self.seen_path = path + ".seen"
        self.count = 0

    def next(self):
        script = self.lines[min(self.count, len(self.lines) - 1)]
        self.count += 1
        return script

    def note(self, line):
        with open(self.seen_path, "a") as f:
            f.write(line + "\n")


async def read_identity(reader):
    """One identity record: a byte counting its 16-byte blocks, the 4-byte
    seed, then the blocks."""
    count = await reader.readexactly(1)
    return count + await reader.readexactly(4 + 16 * count[0])


def serve_forever(serve, more=lambda: ""):
    """Listens on loopback; prints "PORT n" and what more() adds, flushed."""
    async def main():
        server = await asyncio.start_server(serve, "127.0.0.1", 0)
        print("PORT %d%s" % (server.sockets[0].getsockname()[1], more()), flush=True)
        async with server:
            await server.serve_forever()
    asyncio.run(main())


def scripts_from_argv():
    return Scripts(sys.argv[1])
