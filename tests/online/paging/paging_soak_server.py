#!/usr/bin/env python3
"""The message-exchange server of the paging client's soak test: seven
loopback ports, each connection read with the envelope reader of
mess_envelope.py and answered, or failed, as a seeded die says.

Usage: paging_soak_server.py LOG SEED RATE
Prints "PORTS p0 ... p6" and flushes. With probability RATE a connection
suffers one fault, chosen evenly:
  drop    closed after the tag, before the request is read
  cut     the request read, half the reply sent, then closed
  status  the request read, a reply of status 3 (its records refused)
  slow    the request read, the good reply after 300 ms
Every other connection gets a good reply. A reply carries 0 to 3 records of
the codes the client listens to, each with a serial of its own as
parameter 99 (int). After each connection whose reply went out whole, LOG
gets "got <port index> <code> <key>" for every request record that has a
key (the parameter named in KEYS) and "sent <code> <serial>" for every
reply record of a status-0 reply; a bad request is "bad <text>".
"""
import asyncio
import json
import random
import struct
import sys
import os

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import mess_envelope  # noqa: E402

LISTENED = [11, 6, 8, 13, 1, 12, 10, 15, 38, 18, 41, 42, 43, 44, 49, 50, 51]
# The parameter whose value names a soak record, by code; records of other
# codes (the client's own periodic requests) are not counted.
KEYS = {7: "30", 13: "25", 6: "7", 51: "29", 45: "8", 48: "33", 38: "22"}

log_path = ""
die = random.Random()
rate = 0.0
serial = [0]


def key_of(line):
    """(code, key) of a decoded record line, or None."""
    head, _, rest = line.partition(" n=")
    code = int(head.split("=")[1])
    want = KEYS.get(code)
    if want is None:
        return None
    for part in rest.split(" ")[1:]:
        pid, _, value = part.partition(":")
        if pid == want:
            value = value.split(":", 1)[1] if ":" in value else value
            if code == 13:
                return code, str(round(int(value) * 180 / 2 ** 24))
            return code, value.strip('"')
    return None


def make_reply(status):
    records, sent = [], []
    for _ in range(die.randint(0, 3)):
        serial[0] += 1
        code = die.choice(LISTENED)
        records.append({"code": code, "params": [[99, 1, serial[0]], [6, 1, die.randint(0, 9)]]})
        sent.append("sent %d %d" % (code, serial[0]))
    return mess_envelope.write_reply({"status": status, "records": records}), (sent if status == 0 else [])


def handler(index):
    async def serve(reader, writer):
        lines = []
        fault = die.choice(["drop", "cut", "status", "slow"]) if die.random() < rate else None
        try:
            await reader.readexactly(4)
            if fault == "drop":
                return
            size = struct.unpack("<I", await reader.readexactly(4))[0]
            body = await reader.readexactly(size - 4) if size >= 4 else b""
            try:
                decoded = mess_envelope.read_request(struct.pack("<I", size) + body)
            except mess_envelope.Bad as e:
                decoded = []
                lines.append("bad " + str(e))
            reply, sent = make_reply(3 if fault == "status" else 0)
            if fault == "cut":
                writer.write(reply[: len(reply) // 2])
                await writer.drain()
                return
            if fault == "slow":
                await asyncio.sleep(0.3)
            writer.write(reply)
            await writer.drain()
            for line in decoded[1:]:
                k = key_of(line)
                if k:
                    lines.append("got %d %d %s" % (index, k[0], k[1]))
            lines.extend(sent)
            await asyncio.wait_for(reader.read(1), 5)
        except (asyncio.IncompleteReadError, ConnectionError, asyncio.TimeoutError):
            pass
        finally:
            writer.close()
            with open(log_path, "a") as f:
                for line in lines + ["end %d" % index]:
                    f.write(line + "\n")
    return serve


async def main():
    servers = [await asyncio.start_server(handler(i), "127.0.0.1", 0) for i in range(7)]
    print("PORTS " + " ".join(str(s.sockets[0].getsockname()[1]) for s in servers), flush=True)
    await asyncio.gather(*(s.serve_forever() for s in servers))


if __name__ == "__main__":
    log_path = sys.argv[1]
    die.seed(int(sys.argv[2]))
    rate = float(sys.argv[3])
    asyncio.run(main())
