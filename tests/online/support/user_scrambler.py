"""The user-data scrambler, the tests' own: the 128-bit data hash (MD5's
round structure with the program's own additive constants and filler, no
length padding), the seed function and the keystream.

Written from the compatibility constants the engine documents beside its
data hash; nothing here calls the engine.
"""
import struct
import zlib

ROUND_CONSTANTS = (
    0x79A69ECE, 0x44238F80, 0x989103BB, 0x4EDE95E5, 0x9B99B7A8, 0xC5748AF5, 0xEB8CB587, 0x973ED1AC,
    0x418D8C7F, 0xEE741531, 0x4F0655B1, 0x55E82144, 0x62E12740, 0x4BB001AC, 0x03BBFB55, 0xA69A0D47,
    0x2CC55790, 0x8F7ED61A, 0x009EF73D, 0x7D3BE9BC, 0xBCBFF218, 0xEAD32906, 0x751D6999, 0x8983A5CA,
    0x777FF88B, 0x2334FE9D, 0x088B7A63, 0x0E3AFC5F, 0xA14E6CE1, 0x3FB2D50D, 0xD22CD9A6, 0x743CFD53,
    0xC61F4E4B, 0x4B11DF68, 0x592A0AD9, 0xB9AA6064, 0x97BAF639, 0x61DE6B28, 0x59536A95, 0x26FAC2D4,
    0xBB5FE885, 0x44CC1663, 0xF8CF1C9D, 0x03D6CA69, 0x92E89CD1, 0xF8EDFFEA, 0xFFA7D9B7, 0x8A4F303D,
    0x492E3952, 0x5ED1DF23, 0xAB6D0B62, 0x344B827F, 0x05E8B995, 0x99330A58, 0x09E929F9, 0xB905A2A6,
    0xEAE06215, 0x508DF920, 0xE935586B, 0xD82490AA, 0x099E303D, 0x01C830CE, 0x5D1F9C51, 0x5A6855A5,
)
INITIAL_STATE = (0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476)
SHIFTS = ((7, 12, 17, 22), (5, 9, 14, 20), (4, 11, 16, 23), (6, 10, 15, 21))
MASK = 0xFFFFFFFF


def filler(k):
    """The byte k places past the end of the data."""
    return ((k * 151 + 89) ^ (k >> 8)) & 0xFF


def _rotl(x, s):
    return ((x << s) | (x >> (32 - s))) & MASK


def _compress(state, block):
    m = struct.unpack("<16I", block)
    a, b, c, d = state
    for i in range(64):
        r = i // 16
        if r == 0:
            f, g = (b & c) | (~b & d), i
        elif r == 1:
            f, g = (d & b) | (~d & c), (5 * i + 1) % 16
        elif r == 2:
            f, g = b ^ c ^ d, (3 * i + 5) % 16
        else:
            f, g = c ^ (b | (~d & MASK)), (7 * i) % 16
        f &= MASK
        a, d, c, b = d, c, b, (b + _rotl((a + f + ROUND_CONSTANTS[i] + m[g]) & MASK, SHIFTS[r][i % 4])) & MASK
    return tuple((x + y) & MASK for x, y in zip(state, (a, b, c, d)))


def data_hash(data):
    """16 bytes: the state words little-endian; the last block ends in filler."""
    state = INITIAL_STATE
    for first in range(0, len(data), 64):
        block = bytearray(data[first:first + 64])
        block += bytes(filler(first + len(block) - len(data) + k) for k in range(64 - len(block)))
        state = _compress(state, bytes(block))
    return struct.pack("<4I", *state)


def make_seed(data, n):
    """The seed of the first n (at most 255) bytes."""
    return zlib.crc32(data_hash(bytes(data[:n & 0xFF]))) & MASK


def crypt(seed, data):
    """XOR with the keystream of the seed; its own inverse."""
    key = data_hash(struct.pack("<I", zlib.crc32(struct.pack("<I", seed)) & MASK))
    return bytes(b ^ key[i % 16] for i, b in enumerate(data))
