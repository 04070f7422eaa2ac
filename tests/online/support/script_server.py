#!/usr/bin/env python3
"""A loopback server for the protocol tests: plays one script per connection.

Usage: script_server.py SCRIPT_FILE
The file holds one script per line; connection n plays line n (the last line
again once they run out). A script is blank-separated steps:
  read:N     read exactly N bytes (they are logged)
  send:HEX   send the bytes
  stall      keep the connection open, silent, until the test ends us
  close      close the connection
Prints "PORT <listening port> REFUSE <port that refuses>" and flushes; every
connection's bytes read are appended to SCRIPT_FILE + ".seen" as one hex line.
"""
import asyncio
import socket
import sys

scripts = []
seen_path = ""
count = 0


async def serve(reader, writer):
    global count
    script = scripts[min(count, len(scripts) - 1)]
    count += 1
    got = b""
    try:
        for step in script.split():
            verb, _, arg = step.partition(":")
            if verb == "read":
                got += await reader.readexactly(int(arg))
            elif verb == "send":
                writer.write(bytes.fromhex(arg))
                await writer.drain()
            elif verb == "stall":
                await asyncio.sleep(3600)
            elif verb == "close":
                break
    except (asyncio.IncompleteReadError, ConnectionError):
        pass
    finally:
        with open(seen_path, "a") as f:
            f.write(got.hex() + "\n")
        writer.close()


async def main():
    server = await asyncio.start_server(serve, "127.0.0.1", 0)
    # Bound but never listening: a connection to it is refused.
    refuse = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    refuse.bind(("127.0.0.1", 0))
    port = server.sockets[0].getsockname()[1]
    print("PORT %d REFUSE %d" % (port, refuse.getsockname()[1]), flush=True)
    async with server:
        await server.serve_forever()


if __name__ == "__main__":
    with open(sys.argv[1]) as f:
        scripts = [line.strip() for line in f if line.strip()]
    seen_path = sys.argv[1] + ".seen"
    asyncio.run(main())
