#!/usr/bin/env python3
"""A loopback server for the protocol tests: plays one script per connection.

Usage: script_server.py SCRIPT_FILE
The file holds one script per line; connection n plays line n (the last line
again once they run out). A script is blank-separated steps:
  read:N     read exactly N bytes (they are logged)
  record     read one identity record, as long as its first byte says
             (that many 16-byte blocks after the 4-byte seed)
  send:HEX   send the bytes
  stall      keep the connection open, silent, until the test ends us
  close      close the connection
Prints "PORT <listening port> REFUSE <port that refuses>" and flushes; every
connection's bytes read are appended to SCRIPT_FILE + ".seen" as one hex line.
"""
import asyncio
import socket

import script_peer

scripts = None


async def serve(reader, writer):
    script = scripts.next()
    got = b""
    try:
        for step in script.split():
            verb, _, arg = step.partition(":")
            if verb == "read":
                got += await reader.readexactly(int(arg))
            elif verb == "record":
                got += await script_peer.read_identity(reader)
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
        scripts.note(got.hex())
        writer.close()


if __name__ == "__main__":
    scripts = script_peer.scripts_from_argv()
    # Bound but never listening: a connection to it is refused.
    refuse = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    refuse.bind(("127.0.0.1", 0))
    script_peer.serve_forever(serve, lambda: " REFUSE %d" % refuse.getsockname()[1])
