// libFuzzer target: the route file and the bookmark file readers (the text
// forms and the older binary one) on arbitrary bytes. Whatever reads is
// written again and read back: as many routes, points and bookmarks.
// Build: see tests/fuzz/CMakeLists.txt; run: build-fuzz/tests/fuzz/bookmark_files_fuzz -max_total_time=60
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "guidance/bookmarks/routes.h"

namespace {

// The run's own folder, removed with its two files when the run ends; in
// memory-backed storage where there is one, so that the savers' syncs cannot
// stall a unit on a busy disk.
struct Scratch {
  Scratch() {
    char templ[] = "/dev/shm/bookmark_files_fuzz_XXXXXX";
    char fallback[] = "/tmp/bookmark_files_fuzz_XXXXXX";
    const char* made = mkdtemp(templ);
    if (!made) made = mkdtemp(fallback);
    if (!made) std::abort();
    folder = made;
  }
  ~Scratch() {
    for (const char* name : {"/in.dat", "/out.dat"}) std::remove((folder + name).c_str());
    rmdir(folder.c_str());
  }
  std::string folder;
};

const std::string& Folder() {
  static const Scratch scratch;
  return scratch.folder;
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void Write(const std::u16string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(std::string(path.begin(), path.end()).c_str(), "wb");
  if (!f) std::abort();
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

// Counts of a route list: routes, points, and whether every point lies
// clear of the reader's limit (a point on it may not read back).
struct Counts {
  size_t routes = 0, points = 0;
  bool clear = true;
  bool operator==(const Counts& o) const { return routes == o.routes && points == o.points; }
};

Counts CountRoutes(jRoute* list) {
  Counts c;
  for (; list; list = list->next, ++c.routes)
    for (jBookmark* b = list->getPoints(); b; b = b->nextBookmark(), ++c.points)
      if (!(std::fabs(b->getCoords()[0]) < 9.99 && std::fabs(b->getCoords()[1]) < 9.99)) c.clear = false;
  return c;
}

size_t CountBookmarks(jBookmark* list) {
  size_t n = 0;
  for (; list; list = list->nextBookmark()) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string in = Wide(Folder() + "/in.dat"), out = Wide(Folder() + "/out.dat");
  Write(in, data, size);

  jRoute* routes = nullptr;
  if (jRoute::LoadRoutes(in.c_str(), &routes)) {
    const Counts read = CountRoutes(routes);
    if (jRoute::SaveRoutes(out.c_str(), routes, 65001) != 1) std::abort();
    jRoute* again = nullptr;
    if (jRoute::LoadRoutes(out.c_str(), &again) != 1) std::abort();
    if (read.clear && !(CountRoutes(again) == read)) std::abort();
    jRoute::DeleteList(&again);
  }
  jRoute::DeleteList(&routes);

  jBookmark* marks = nullptr;
  if (jBookmark::LoadBookmarks(in.c_str(), &marks)) {
    // Numbers too long for a line are refused; whatever is written reads back whole.
    if (jBookmark::SaveBookmarks(out.c_str(), marks, 65001)) {
      jBookmark* again = nullptr;
      if (jBookmark::LoadBookmarks(out.c_str(), &again) != 1) std::abort();
      if (CountBookmarks(again) != CountBookmarks(marks)) std::abort();
      jBookmark::DeleteList(&again);
    }
  }
  jBookmark::DeleteList(&marks);
  return 0;
}
