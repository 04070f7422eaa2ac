#!/usr/bin/env python3
"""The download server of the block downloader's tests, from the exchange's
byte table alone: tag (4 bytes) and identity record (--id-bytes), a u16
answer, then the request pair (u32 block size asked, u32 start position),
the u32 file size and the file from that position in blocks, each a u32
size and its bytes.

Usage: block_server.py FILE LOG (--id-bytes N | --id-record) [options]
  --id-record      the identity record is as long as its first byte says
  --answer A       the u16 answer (1: go on)
  --size S         the file size announced instead of the file's own
  --block B        every block announced with size B (and nothing after it)
  --long-last X    the last block carries X bytes more than the file has
  --drop-at K      close the socket after K bytes of block data
  --stall-at K     go silent after K bytes of block data
  --pause S        wait S seconds before announcing the file size
  --block-pause S  wait S seconds before each block
  --first-file F   the first connection serves F's bytes instead
  --close-log F    append "closed" to F as each connection ends
  --hold-at K      once K bytes of block data and the next block's size are
                   sent, write "<bytes sent>" to GO.held and send no more
                   before GO exists
  --go-file GO     the file --hold-at waits for
Prints "PORT <port>" and flushes; each connection appends to LOG a line
"<tag hex> <block asked> <position>" once the request pair is read.
"""
import argparse
import asyncio
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
from script_peer import read_identity  # noqa: E402


def parse():
    p = argparse.ArgumentParser()
    p.add_argument('file')
    p.add_argument('log')
    identity = p.add_mutually_exclusive_group(required=True)
    identity.add_argument('--id-bytes', type=int)
    identity.add_argument('--id-record', action='store_true')
    p.add_argument('--answer', type=int, default=1)
    p.add_argument('--size', type=int)
    p.add_argument('--block', type=int)
    p.add_argument('--long-last', type=int, default=0)
    p.add_argument('--drop-at', type=int)
    p.add_argument('--stall-at', type=int)
    p.add_argument('--pause', type=float, default=0.0)
    p.add_argument('--block-pause', type=float, default=0.0)
    p.add_argument('--first-file')
    p.add_argument('--close-log')
    p.add_argument('--hold-at', type=int)
    p.add_argument('--go-file')
    return p.parse_args()


args = parse()
served = open(args.file, 'rb').read()
first = open(args.first_file, 'rb').read() if args.first_file else None


async def send_data(writer, chunk, sent):
    """Sends chunk, honouring the drop and stall points; False when cut."""
    for limit, stall in ((args.drop_at, False), (args.stall_at, True)):
        if limit is not None and sent + len(chunk) > limit:
            writer.write(chunk[:max(0, limit - sent)])
            await writer.drain()
            if stall:
                await asyncio.sleep(3600)
            return False
    writer.write(chunk)
    await writer.drain()
    return True


async def hold(writer, sent):
    """Waits for the go file once the hold point is passed, the next block's
    size sent (the client takes a block with the size after it)."""
    if args.hold_at is None or sent < args.hold_at or os.path.exists(args.go_file):
        return
    await writer.drain()
    with open(args.go_file + '.part', 'w') as held:
        held.write('%d\n' % sent)
    os.replace(args.go_file + '.part', args.go_file + '.held')  # whole when seen
    while not os.path.exists(args.go_file):
        await asyncio.sleep(0.02)


async def serve(reader, writer):
    global first
    data, first = (first, None) if first is not None else (served, None)
    try:
        tag = await reader.readexactly(4)
        if args.id_record:
            await read_identity(reader)
        else:
            await reader.readexactly(args.id_bytes)
        writer.write(struct.pack('<H', args.answer))
        await writer.drain()
        if args.answer != 1:
            return
        asked, position = struct.unpack('<II', await reader.readexactly(8))
        with open(args.log, 'a') as log:
            log.write('%s %d %d\n' % (tag.hex(), asked, position))
        size = len(data) if args.size is None else args.size
        await asyncio.sleep(args.pause)
        writer.write(struct.pack('<I', size))
        await writer.drain()
        if args.block is not None:
            writer.write(struct.pack('<I', args.block))
            await writer.drain()
            return
        sent = 0
        while position < len(data) and asked:
            chunk = data[position:position + asked]
            if position + asked >= len(data):
                chunk += b'\xee' * args.long_last
            await asyncio.sleep(args.block_pause)
            writer.write(struct.pack('<I', len(chunk)))
            await hold(writer, sent)
            if not await send_data(writer, chunk, sent):
                return
            sent += len(chunk)
            position += asked
        if not asked:
            writer.write(struct.pack('<I', 0))
            await writer.drain()
        await reader.read()  # until the client closes
    except (asyncio.IncompleteReadError, ConnectionError):
        pass
    finally:
        writer.close()
        if args.close_log:
            with open(args.close_log, 'a') as log:
                log.write('closed\n')


async def main():
    server = await asyncio.start_server(serve, '127.0.0.1', 0)
    print('PORT %d' % server.sockets[0].getsockname()[1], flush=True)
    async with server:
        await server.serve_forever()


if __name__ == '__main__':
    asyncio.run(main())
