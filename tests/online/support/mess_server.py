#!/usr/bin/env python3
"""A message-exchange server on loopback for the transport and provider
tests, with the envelope reader and writer of mess_envelope.py.

Usage: mess_server.py SCRIPT_FILE PORT_COUNT
Each line of the file is "<port index> <JSON list of steps>"; connection n
to a port plays that port's n-th line (its last again once they run out).
Steps:
  "request"            read "BB01" and one sized request, and decode it
  {"reply": SPEC}      send the reply mess_envelope.write_reply makes
  {"raw": HEX}         send the bytes
  {"trickle": SPEC}    send the reply one byte at a time, 20 ms apart
  {"drop": [SPEC, k]}  send the first k bytes of the reply, then close
  "stall"              stay silent until the client closes
  "close"              close the connection
Prints "PORTS <p0> <p1> ... REFUSE <port that refuses>" and flushes; each
ended connection appends its decoded lines to SCRIPT_FILE + ".seen", each
as "<index>\t<connection>\t<line>" ("tag XXXX" first, "bad ..." for a bad
request, "end" last).
"""
import asyncio
import json
import socket
import struct
import sys

import mess_envelope

scripts = {}
counts = {}
seen_path = ""


async def read_request(reader, lines):
    tag = await reader.readexactly(4)
    lines.append("tag " + tag.decode("latin-1"))
    size = struct.unpack("<I", await reader.readexactly(4))[0]
    body = await reader.readexactly(size - 4) if size >= 4 else b""
    try:
        lines.extend(mess_envelope.read_request(struct.pack("<I", size) + body))
    except mess_envelope.Bad as e:
        lines.append("bad " + str(e))


async def play(step, reader, writer, lines):
    if step == "request":
        await read_request(reader, lines)
    elif step == "stall":
        while await reader.read(4096):
            pass
        return False
    elif step == "close":
        return False
    elif "reply" in step:
        writer.write(mess_envelope.write_reply(step["reply"]))
    elif "raw" in step:
        writer.write(bytes.fromhex(step["raw"]))
    elif "trickle" in step:
        for b in mess_envelope.write_reply(step["trickle"]):
            writer.write(bytes([b]))
            await writer.drain()
            await asyncio.sleep(0.02)
    elif "drop" in step:
        spec, k = step["drop"]
        writer.write(mess_envelope.write_reply(spec)[:k])
        await writer.drain()
        return False
    await writer.drain()
    return True


def handler(index):
    async def serve(reader, writer):
        mine = scripts.get(index, [["close"]])
        script = mine[min(counts.get(index, 0), len(mine) - 1)]
        counts[index] = counts.get(index, 0) + 1
        conn = counts[index] - 1
        lines = []
        try:
            completed = True
            for step in script:
                if not await play(step, reader, writer, lines):
                    completed = False
                    break
            if completed:
                # Let the client finish reading before the close.
                await asyncio.wait_for(reader.read(1), 5)
        except (asyncio.IncompleteReadError, ConnectionError, asyncio.TimeoutError):
            pass
        finally:
            with open(seen_path, "a") as f:
                for line in lines + ["end"]:
                    f.write("%d\t%d\t%s\n" % (index, conn, line))
            writer.close()
    return serve


async def main(port_count):
    servers = [await asyncio.start_server(handler(i), "127.0.0.1", 0) for i in range(port_count)]
    refuse = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    refuse.bind(("127.0.0.1", 0))
    ports = " ".join(str(s.sockets[0].getsockname()[1]) for s in servers)
    print("PORTS %s REFUSE %d" % (ports, refuse.getsockname()[1]), flush=True)
    await asyncio.gather(*(s.serve_forever() for s in servers))


if __name__ == "__main__":
    with open(sys.argv[1]) as f:
        for line in f:
            if line.strip():
                index, _, steps = line.strip().partition(" ")
                scripts.setdefault(int(index), []).append(json.loads(steps))
    seen_path = sys.argv[1] + ".seen"
    asyncio.run(main(int(sys.argv[2])))
