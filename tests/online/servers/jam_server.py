#!/usr/bin/env python3
"""The tests' jam update server ("OM08"), written from the exchange's tables.

Usage: jam_server.py SCRIPT_FILE
Connection n plays line n of the file (the last line again once they run
out). Before it plays, the server reads the request as the real one does:
the tag, the identity record (unscrambled with the tests' own scrambler and
read against the record's field table), the u32 size of the query block and
the block, and appends what it saw to SCRIPT_FILE + ".seen" as one JSON line
(tag, identity, block_size, queries, problems). A script is blank-separated
steps:
  answer:N         the u16 answer
  size:N           a bare u32 block size
  block:F          a block with its u32 size; F is index,uid,type,d1,d2,time,
                   d3,d4,tag[,payload hex] (the 37-byte header, then the payload)
  head:K,F         the first K bytes of block F, sent with the size K
  cut:K,F          block F's whole size, then only its first K bytes, then close
  stall            keep the connection silent until the test ends us
  close            close (also the end of every script)
Prints "PORT <listening port>" and flushes.
"""
import asyncio
import json
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import identity_record  # noqa: E402
import script_peer  # noqa: E402

# What the jam client may not send, and must.
NOT_SENT = {0x80: "device code", 0x10: "device data"}
REQUEST_FLAG = 0x20
MOST_QUERY_BLOCK = 1 << 20

scripts = None


def read_queries(block):
    """The queries of the block and what is wrong with its layout."""
    problems = []
    n = struct.unpack_from("<I", block)[0] if len(block) >= 4 else 0
    if len(block) != n * 32 + 4:
        problems.append("a block of %d bytes for %d queries" % (len(block), n))
    queries, at = [], 4
    for _ in range(n):
        if at + 20 > len(block):
            problems.append("query past the block")
            break
        uid, version, subversion, edges, reserved, flags = struct.unpack_from("<IHHIII", block, at)
        q = {"uid": uid, "version": version, "subversion": subversion, "edges": edges,
             "reserved": reserved, "flags": flags}
        at += 20
        for bit, name in ((0x1, "extra1"), (0x2, "extra2")):
            if flags & bit:
                if at + 4 > len(block):
                    problems.append("extra word past the block")
                    break
                q[name] = struct.unpack_from("<I", block, at)[0]
                at += 4
        queries.append(q)
    if any(block[at:]):
        problems.append("the unused tail is not zeros")
    return queries, problems


def check_identity(identity):
    problems = list(identity.get("problems", []))
    fields = identity.get("fields", {})
    flags = fields.get("flags", 0)
    for bit, name in NOT_SENT.items():
        if flags & bit:
            problems.append("the %s was sent" % name)
    if not flags & REQUEST_FLAG or fields.get("request") != 0xFFFFFFFF:
        problems.append("no request word 0xFFFFFFFF")
    return problems


def block_bytes(fields):
    """A block from index,uid,type,d1,d2,time,d3,d4,tag[,payload]."""
    f = fields.split(",")
    index, uid, kind, d1, d2 = (int(x) for x in f[:5])
    time = float(f[5])
    d3, d4, tag = int(f[6]), int(f[7]), int(f[8])
    payload = bytes.fromhex(f[9]) if len(f) > 9 else b""
    return struct.pack("<BIIIIIdII", tag, index, uid, kind, d1, d2, time, d3, d4) + payload


async def read_request(reader):
    tag = await reader.readexactly(4)
    blocks = await reader.readexactly(1)
    record = blocks + await reader.readexactly(4 + blocks[0] * 16)
    identity = identity_record.read_record(record)
    size = struct.unpack("<I", await reader.readexactly(4))[0]
    seen = {"tag": tag.decode("latin-1"), "identity": identity, "block_size": size}
    problems = check_identity(identity)
    if tag != b"OM08":
        problems.append("tag %r" % tag)
    if size > MOST_QUERY_BLOCK:
        problems.append("a query block of %d bytes" % size)
        seen["problems"] = problems
        return seen
    seen["queries"], more = read_queries(await reader.readexactly(size))
    seen["problems"] = problems + more
    return seen


async def play(script, writer):
    for step in script.split():
        verb, _, arg = step.partition(":")
        if verb == "answer":
            writer.write(struct.pack("<H", int(arg)))
        elif verb == "size":
            writer.write(struct.pack("<I", int(arg)))
        elif verb == "block":
            b = block_bytes(arg)
            writer.write(struct.pack("<I", len(b)) + b)
        elif verb in ("head", "cut"):
            k, _, fields = arg.partition(",")
            b = block_bytes(fields)
            writer.write(struct.pack("<I", int(k) if verb == "head" else len(b)) + b[:int(k)])
            if verb == "cut":
                break
        elif verb == "stall":
            await writer.drain()
            await asyncio.sleep(3600)
        elif verb == "close":
            break
        await writer.drain()


async def serve(reader, writer):
    script = scripts.next()
    try:
        seen = await read_request(reader)
        scripts.note(json.dumps(seen, sort_keys=True))
        await play(script, writer)
        await writer.drain()
    except (asyncio.IncompleteReadError, ConnectionError):
        pass
    finally:
        writer.close()


if __name__ == "__main__":
    scripts = script_peer.scripts_from_argv()
    script_peer.serve_forever(serve)
