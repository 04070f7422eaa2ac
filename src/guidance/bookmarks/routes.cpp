/*
 * Edits, saves and loads routes, each of which owns its name and a singly linked chain of points.
 * Two flags, not the points themselves, tell whether the first point is a start and the last a
 * finish, so editing keeps the flags and the chain in step. Points made through AddRPoint go to
 * the head, so callers that want forward order add them backwards or link after a tail. Saving
 * builds the whole text in memory before the file is replaced. Loading checks the header line,
 * then feeds line after line to a Reader, which links finished routes into the caller's list.
 */
#include "guidance/bookmarks/routes.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/text/text_convert.h"
#include "foundation/time/local_clock.h"
#include "guidance/bookmarks/stored_lines.h"

namespace {

const vxchar kNoName[] = u"...";
const vxchar kStart[] = u"Start";
const vxchar kFinish[] = u"Finish";
const vxchar kPoint[] = u"Point";
// A point farther than this from 0 (radians) is not one the program made.
constexpr double kLimit = 10.0;


// ---- the route file ----

constexpr VxStoredNameRules kRouteName{true, false};
// A point's name opens its line, so "#1" is written " #1"; otherwise the reader would take the
// line for a route header.
constexpr VxStoredNameRules kPointName{true, true};

// "1|router|codepage".
bool RouteHeader(const char* line, unsigned& codepage) {
  char* end = nullptr;
  // The !*end test must come before end + 1 is used: a line holding only "1" would put kind past
  // the terminator.
  if (std::strtol(line, &end, 10) != 1 || end == line || !*end) return false;
  const char* kind = end + 1;
  if (std::strncmp(kind, "router|", 7) != 0) return false;
  const char* number = kind + 7;
  const long cp = std::strtol(number, &end, 10);
  if (end == number) return false;
  codepage = unsigned(cp);
  return true;
}

}  // namespace

// Reads one route file; false only when memory ran out.
class jRoute::Reader {
 public:
  Reader(jRoute** list, unsigned codepage) : m_list(list), m_codepage(codepage) {}
  // The last route has no following header to push it into the list, so the destructor does. This
  // also keeps a partly read route after a failure.
  ~Reader() { putRead(); }

  bool line(const char* text) { return text[0] == '#' ? header(text + 1) : point(text); }

 private:
  // The route being read goes to the head of the list.
  void putRead() {
    if (!m_route) return;
    m_route->next = *m_list;
    *m_list = m_route;
    m_route = nullptr;
  }

  bool header(const char* text) {
    putRead();
    const char* bar1 = std::strchr(text, '|');
    const char* bar2 = bar1 ? std::strchr(bar1 + 1, '|') : nullptr;
    // putRead has left m_route null, so the points that follow are skipped until the next good
    // header. With no bar at all the route is still made, and both flags stay 0.
    if (bar1 && !bar2) return true;  // no route: its points are dropped
    vxchar name[kVxStoredNameMax + 1];
    VxStoredNameFrom(text, bar1 ? int(bar1 - text) : int(std::strlen(text)), m_codepage, name);
    jRoute* route = VxNewOrNull<jRoute>();
    if (!route) return false;
    route->setName(name);
    // The reader takes the route over before the name is checked, so that on failure the
    // destructor still links it and it does not leak.
    m_route = route;
    m_tail = nullptr;
    if (!route->m_name) return false;
    if (bar1) {
      route->m_hasStart = std::atoi(bar1 + 1) != 0;
      route->m_hasFinish = std::atoi(bar2 + 1) != 0;
    }
    return true;
  }

  bool point(const char* text) {
    const char* bar1 = std::strchr(text, '|');
    const char* bar2 = bar1 ? std::strchr(bar1 + 1, '|') : nullptr;
    // A malformed line is skipped with true, since false would end the whole load.
    if (!bar2) return true;
    const double lat = std::strtod(bar1 + 1, nullptr) * kVxDegToRad;
    const double lon = std::strtod(bar2 + 1, nullptr) * kVxDegToRad;
    // Written as a negated range so that NaN, which fails every comparison, is dropped too. 600
    // degrees is about 10.47 radians and is refused; 570 degrees, about 9.95, passes.
    if (!(lat >= -kLimit && lat <= kLimit && lon >= -kLimit && lon <= kLimit)) {
      trace("IBe");
      return true;
    }
    if (!m_route) return true;
    vxchar name[kVxStoredNameMax + 1];
    VxStoredNameFrom(text, int(bar1 - text), m_codepage, name);
    // Points keep their file order.
    jBookmark* p = VxNewOrNull<jBookmark>(lat, lon);
    if (!p) return false;
    p->setName(name);
    jBookmark::LinkAfter(&m_route->m_points, m_tail, p);
    m_tail = p;
    return p->hasName();
  }

  jRoute** m_list;
  unsigned m_codepage;
  jRoute* m_route = nullptr;
  jBookmark* m_tail = nullptr;  // the last point of the route being read
};

// ---- routes ----

jRoute::~jRoute() {
  chkFree(0, m_name, __FILE__, __LINE__);
  jBookmark::DeleteList(&m_points);
}

const vxchar* jRoute::getName() const { return m_name ? m_name : kNoName; }

// The old name is freed before the new one is copied, so name must not point into this route's own
// name. Pointers from an earlier getName end here too.
void jRoute::setName(const vxchar* name) {
  chkFree(0, m_name, __FILE__, __LINE__);
  m_name = VxHeapNameCopy(name);
}

jBookmark* jRoute::GetFinish() const { return m_hasFinish ? jBookmark::Last(m_points) : nullptr; }

// The flags are left alone: on a route with a start, the new head becomes what GetStart returns,
// so callers set m_hasStart to match.
jBookmark* jRoute::AddRPoint(double lat, double lon, const vxchar* name) {
  jBookmark* b = jBookmark::AddBookmark(lat, lon, &m_points);
  if (b && name) b->setName(name);
  return b;
}

void jRoute::SetStart(const jFL* point) {
  jBookmark* start = GetStart();
  if (point && start) {
    start->setCoords(point->lat, point->lon);
  } else if (point) {
    // The flag is set only once the point exists; otherwise the first via point would pass for the
    // start.
    if (AddRPoint(point->lat, point->lon, kStart)) m_hasStart = 1;
  } else {
    if (start) jBookmark::DelBookmark(start, &m_points);
    m_hasStart = 0;
  }
}

void jRoute::SetFinish(const jFL* point) {
  jBookmark* finish = GetFinish();
  if (point && finish) {
    finish->setCoords(point->lat, point->lon);
  } else if (point) {
    jBookmark* b = jBookmark::AddBookmark2End(point->lat, point->lon, &m_points);
    if (b) {
      b->setName(kFinish);
      m_hasFinish = 1;
    }
  } else {
    if (finish) jBookmark::DelBookmark(finish, &m_points);
    m_hasFinish = 0;
  }
}

void jRoute::AddRoutePoint(const jFL* point) {
  if (!point) return;
  jBookmark* b = VxNewOrNull<jBookmark>(point->lat, point->lon);
  if (!b) return;
  b->setName(kPoint);
  // After the point before the finish, or after the last.
  const jBookmark* finish = GetFinish();
  jBookmark* prev = nullptr;
  // For S, V, F the walk stops at F with prev at V. When the finish is the only point, prev stays
  // null and the new point becomes the head.
  for (jBookmark* p = m_points; p && p != finish; p = p->nextBookmark()) prev = p;
  jBookmark::LinkAfter(&m_points, prev, b);
}

void jRoute::ClearRoutePoints() {
  jBookmark* prev = GetStart();
  const jBookmark* finish = GetFinish();
  for (jBookmark* b = prev ? prev->nextBookmark() : m_points; b && b != finish;) {
    // b moves on before the delete, because the point it stood on is the one unlinked after prev.
    // For S, V1, V2, F, prev stays at S while V1 and V2 go, and the loop ends at F.
    b = b->nextBookmark();
    delete jBookmark::UnlinkAfter(&m_points, prev);
  }
}

jRoute* jRoute::AddRoute(jRoute** list, jBookmark* bookmarks, const vxchar* name) {
  jRoute* route = VxNewOrNull<jRoute>();
  if (!route) return nullptr;
  if (name) route->setName(name);
  for (jBookmark* b = bookmarks; b; b = b->nextBookmark())
    if (!route->AddRPoint(b->getCoords()[0], b->getCoords()[1], b->hasName() ? b->getName() : nullptr)) {
      // The route is not in the list yet, so deleting it frees the points copied so far and leaves
      // the list as it was.
      delete route;
      return nullptr;
    }
  route->next = *list;
  *list = route;
  return route;
}

jRoute* jRoute::AddRoute(jRoute** list, const jFL* start, const jFL* finish, const jFL* vias, int count,
                         const vxchar* name) {
  jRoute* route = VxNewOrNull<jRoute>();
  if (!route) return nullptr;
  if (name && name[0]) {
    route->setName(name);
  } else {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    jGetCurrentTime(&year, &month, &day, &hour, &minute, nullptr);
    char text[64];
    vxchar wide[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", year, month, day, hour, minute);
    str2wide(VX_CP_UTF8, text, -1, wide, 64);
    route->setName(wide);
  }
  // Each point goes to the head: finish first, start last.
  bool made = true;
  if (finish) route->m_hasFinish = 1, made = route->AddRPoint(finish->lat, finish->lon, kFinish) != nullptr;
  // With vias V0 and V1 the chain grows as F, then V1 F, then V0 V1 F, and the start goes in front
  // last.
  for (int i = count - 1; made && vias && i >= 0; --i) made = route->AddRPoint(vias[i].lat, vias[i].lon, kPoint);
  if (made && start) route->m_hasStart = 1, made = route->AddRPoint(start->lat, start->lon, kStart) != nullptr;
  // Half a route is none.
  if (!made) {
    delete route;
    return nullptr;
  }
  route->next = *list;
  *list = route;
  return route;
}

jRoute* jRoute::CopyRoute(const jRoute& from, const vxchar* name) {
  jRoute* route = VxNewOrNull<jRoute>();
  if (!route) return nullptr;
  route->setName(name);
  // A missing name counts as a failure only when one was asked for.
  bool made = route->m_name || !name;
  jBookmark* tail = nullptr;
  for (const jBookmark* b = from.m_points; made && b; b = b->nextBookmark()) {
    jBookmark* p = VxNewOrNull<jBookmark>(b->getCoords()[0], b->getCoords()[1]);
    made = p != nullptr;
    if (!made) break;
    jBookmark::LinkAfter(&route->m_points, tail, p);
    tail = p;
    if (b->hasName()) p->setName(b->getName());
    // setName reports nothing, so a copy left unnamed while its source has a name is how lack of
    // memory shows.
    made = p->hasName() == b->hasName();
  }
  if (!made) {
    delete route;
    return nullptr;
  }
  route->m_hasStart = from.m_hasStart;
  route->m_hasFinish = from.m_hasFinish;
  return route;
}

int jRoute::DelRoute(jRoute** list, jRoute* route) {
  int position = 0;
  // at holds the address of the link that leads to the route, so the head needs no special case.
  // Deleting B from A, B, C makes A's next point to C and returns 1.
  for (jRoute** at = list; *at; at = &(*at)->next, ++position) {
    if (*at != route) continue;
    *at = route->next;
    delete route;
    return position;
  }
  return -1;
}

void jRoute::DeleteList(jRoute** list) {
  while (*list) {
    jRoute* r = *list;
    *list = r->next;
    delete r;
  }
}

// ---- the route file ----

int jRoute::SaveRoutes(const vxchar* path, jRoute* list, unsigned codepage) {
  if (!path) return 0;
  return VxFailOnNoMemory("save the routes", [&] {
    vx_vector<char> text;
    VxAppendStored(text, "1|router|%d\n", int(codepage));
    for (jRoute* r = list; r; r = r->next) {
      char flags[16];
      // The flags are formatted first so the name can be cut to what is left: "|1|0\n" takes 5
      // bytes and "#" one, leaving 248 of 254. A long name thus never pushes the flags off the
      // line.
      const int f = std::snprintf(flags, sizeof flags, "|%d|%d\n", r->m_hasStart ? 1 : 0, r->m_hasFinish ? 1 : 0);
      text.push_back('#');
      VxAppendStoredName(text, r->getName(), codepage, kVxStoredLineMax - 1 - unsigned(f), kRouteName);
      text.insert(text.end(), flags, flags + f);
      for (jBookmark* b = r->m_points; b; b = b->nextBookmark()) {
        char numbers[2 * kVxStoredLineMax];
        const int n = std::snprintf(numbers, sizeof numbers, "|%.8f|%.8f\n", b->getCoords()[0] * kVxRadToDeg,
                                    b->getCoords()[1] * kVxRadToDeg);
        // Numbers too long for a line cannot be written so that they read back.
        if (n < 0 || unsigned(n) > kVxStoredLineMax) return 0;
        // An unnamed point is written as "..." and loads back with that text as a real name.
        VxAppendStoredName(text, b->getName(), codepage, kVxStoredLineMax - unsigned(n), kPointName);
        text.insert(text.end(), numbers, numbers + n);
      }
    }
    return VxSaveStoredText(path, text) ? 1 : 0;
  });
}

int jRoute::LoadRoutes(const vxchar* path, jRoute** list) {
  FILE* f = VxOpenStoredFile(path, u"r");
  if (!f) return 0;
  VxStoredLine line;
  unsigned codepage = 0;
  int result = 0;
  if (VxReadStoredLine(f, line) && RouteHeader(line, codepage)) {
    // The reader lives only in this block, so its destructor has linked the last route before the
    // function returns.
    Reader reader(list, codepage);
    result = 1;
    while (result && VxReadStoredLine(f, line))
      if (!reader.line(line)) result = 0;
  }
  std::fclose(f);
  return result;
}
