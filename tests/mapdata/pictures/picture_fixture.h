// Test helpers of the picture containers: one map written once per test
// program with our writer's building and road pictures, the listing of what
// the writer put in, and a catalog over a fresh copy of the map.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "mapdata/catalog/catalog_fixture.h"
#include "support/alloc_sweep.h"
#include "support/file_bytes.h"

namespace vxtest {

struct PictVariant {
  uint32_t angle, handle, size;
  int width, height;
  unsigned rgb;  // 0xRRGGBB
};
struct PictPicture {
  std::string name;
  uint32_t flags;
  std::vector<PictVariant> variants;
};
struct PictRoad {
  uint32_t key1, key2, lower, upper;
  int width, height;
  unsigned rgb;
};

inline void PutU32(std::string* s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*s)[at + i] = char(v >> (8 * i));
}

// Probe: a container with Use(path), which points it at a file of the
// test's own. Every failed allocation in Load leaves it empty and failing;
// count(probe) gives its number of records.
template <class Probe, class Count>
void ExpectLoadSweep(const std::string& path, Count count, uint32_t loadedCount) {
  std::unique_ptr<Probe> probe;
  int loaded = 0;
  AllocSweep(
      [&] {
        probe.reset(new Probe);
        probe->Use(path);
      },
      [&] { loaded = probe->Load(); },
      [&](const SweepRun& run) {
        EXPECT_FALSE(run.threw_bad_alloc) << run.n;
        EXPECT_EQ(count(*probe), loaded ? loadedCount : 0u) << run.n;
        if (!run.injected) {
          EXPECT_EQ(loaded, 1);
        }
      });
}

// What the writer listed in pictures.txt.
struct PictListing {
  std::map<unsigned, std::string> names;  // resource property -> name
  uint32_t stamp = 0;
  std::vector<PictPicture> pictures;
  std::vector<PictRoad> roads;
  const PictPicture& picture(const std::string& name) const {
    for (const auto& p : pictures)
      if (p.name == name) return p;
    throw std::out_of_range(name);
  }
};

inline PictListing ReadPictListing(const std::filesystem::path& file) {
  PictListing l;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    std::istringstream s(line);
    std::string kind, colour;
    s >> kind;
    if (kind == "resource") {
      unsigned prop;
      std::string name;
      s >> prop >> name;
      l.names[prop] = name;
    } else if (kind == "stamp") {
      s >> l.stamp;
    } else if (kind == "picture") {
      PictPicture p;
      size_t n;
      s >> p.name >> p.flags >> n;
      l.pictures.push_back(p);
    } else if (kind == "variant") {
      PictVariant v;
      s >> v.angle >> v.handle >> v.size >> v.width >> v.height >> colour;
      v.rgb = colour == "-" ? 0 : unsigned(std::stoul(colour, nullptr, 16));
      l.pictures.back().variants.push_back(v);
    } else if (kind == "road") {
      PictRoad r;
      unsigned index;
      s >> index >> r.key1 >> r.key2 >> r.lower >> r.upper >> r.width >> r.height >> colour;
      r.rgb = unsigned(std::stoul(colour, nullptr, 16));
      l.roads.push_back(r);
    }
  }
  return l;
}

// The map with the picture resources, written once into a folder that lives
// as long as the test program.
struct PictureMap {
  std::filesystem::path folder, map, bytes;
  PictListing listing;
  static const PictureMap& Get() {
    static PictureMap* made = [] {
      static TempDir dir;
      auto* m = new PictureMap;
      m->folder = dir.path();
      m->bytes = dir.path() / "pics";
      m->map = WriteMap(dir.path(), "pictures.vxmap", "--pictures " + m->bytes.string());
      m->listing = ReadPictListing(m->bytes / "pictures.txt");
      return m;
    }();
    return *made;
  }
};

// A test over a catalog of one fresh copy of the picture map and an empty
// folder to extract into.
class PictureMapTest : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<VxMapCatalog> cat;
  const PictListing& listing = PictureMap::Get().listing;
  std::filesystem::path maps() const { return dir.path() / "maps"; }
  std::filesystem::path extract() const { return dir.path() / "extract"; }
  void SetUp() override {
    std::filesystem::create_directories(maps());
    std::filesystem::create_directories(extract());
    std::filesystem::copy_file(PictureMap::Get().map, maps() / "a.vxmap");
    cat.reset(new VxMapCatalog(nullptr));
    ASSERT_EQ(cat->AddMap(Wide((maps() / "a.vxmap").string()).c_str()), 0);
    ASSERT_EQ(cat->UpLoadMap(0), 1);
  }
  std::string ResourceBytes(unsigned prop) const {
    return ReadBytes((PictureMap::Get().bytes / (std::to_string(prop) + ".bin")).string());
  }
};

}  // namespace vxtest
