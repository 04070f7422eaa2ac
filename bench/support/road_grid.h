// The 500 x 500 street grid's road-graph map for the routing benchmarks,
// made by our map writer on the first run (about a minute, so no part of the
// build) in VX_BENCH_ROAD_GRID; its resources' bytes lie there as PROP.bin.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vx_bench {

inline const std::string& RoadGridFolder() {
  static const std::string folder = VX_BENCH_ROAD_GRID;
  static const bool made = [] {
    struct stat st;
    const std::string marker = folder + "/48.bin";
    if (stat(marker.c_str(), &st) == 0) return true;
    const std::string python = VX_PYTHON, writer = VX_MAP_WRITER;
    const std::string commands = "mkdir -p '" + folder + "' && '" + python + "' '" + writer +
                                 "/make_synthetic_osm.py' '" + folder + "/grid.osm' --grid-roads 500 && '" + python +
                                 "' '" + writer + "/write_vxmap.py' '" + folder + "/grid.osm' '" + folder +
                                 "/grid.vxmap' --id 124 --road-graph '" + folder + "/roads.txt'";
    std::fprintf(stderr, "making the street grid's map in %s\n", folder.c_str());
    return std::system(commands.c_str()) == 0 && stat(marker.c_str(), &st) == 0;
  }();
  if (!made) std::abort();
  return folder;
}

}  // namespace vx_bench
