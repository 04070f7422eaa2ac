// A route index cache file written byte by byte from the format table, for
// tests that must not trust the engine's own saver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vxtest {

struct NcaaFile {
  std::string magic = "NCAA";
  uint16_t version = 4;
  uint32_t uniqueId = 7, extra = 0;
  uint16_t mapVersion = 3, subversion = 0;
  uint32_t n = 1, turnLength = 108, reserved = 0;
  uint32_t bigCount = 0xFFFFFFFF, blobSize = 0xFFFFFFFF;  // all ones: the sizes of the arrays below
  std::vector<uint8_t> calc, extraRecords, big, blob;     // 3n, 4n, 7 per record, blob bytes

  static void Put(std::string& s, uint64_t v, int width) {
    for (int i = 0; i < width; ++i) s.push_back(char((v >> (8 * i)) & 0xFF));
  }
  std::string Bytes() const {
    std::string s = magic;
    Put(s, version, 2);
    Put(s, uniqueId, 4);
    Put(s, mapVersion, 2);
    Put(s, subversion, 2);
    Put(s, extra, 4);
    Put(s, n, 4);
    Put(s, bigCount == 0xFFFFFFFF ? big.size() / 7 : bigCount, 4);
    Put(s, blobSize == 0xFFFFFFFF ? blob.size() : blobSize, 4);
    Put(s, turnLength, 4);
    Put(s, reserved, 4);
    for (const auto* part : {&calc, &extraRecords, &big, &blob}) s.append(part->begin(), part->end());
    return s;
  }
  // n edges, all zero.
  static NcaaFile Empty(uint32_t edges) {
    NcaaFile f;
    f.n = edges;
    f.calc.assign(3 * edges, 0);
    f.extraRecords.assign(4 * edges, 0);
    return f;
  }
  void SetCalc(uint32_t edge, uint8_t forward, uint8_t backward, uint8_t flags = 0) {
    calc[3 * edge] = forward;
    calc[3 * edge + 1] = backward;
    calc[3 * edge + 2] = flags;
  }
  void SetExtra(uint32_t edge, uint32_t word) {
    for (int i = 0; i < 4; ++i) extraRecords[4 * edge + i] = uint8_t(word >> (8 * i));
  }
  // A big record: the edge's own word, then bytes 4-6.
  void AddBig(uint32_t own, uint8_t b4, uint8_t b5, uint8_t b6) {
    for (int i = 0; i < 4; ++i) big.push_back(uint8_t(own >> (8 * i)));
    big.push_back(b4);
    big.push_back(b5);
    big.push_back(b6);
  }
};

// The word of an edge's own extra record.
inline uint32_t ExtraWord(uint32_t fe, unsigned marker, unsigned wayType) {
  return (fe & 0x7FFFF) | (marker & 31) << 19 | (wayType & 31) << 24;
}
inline uint32_t BigWord(uint32_t index) { return index | 0x80000000u; }

}  // namespace vxtest
