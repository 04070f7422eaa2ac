// The predecessor table a cost model's adaptor keeps for its point-to-point
// searches: had at the first search (again for a larger graph) and used by
// every search after it. A search hands it back all zero, clearing only
// the entries it set when they are few against the table (the lanes of the
// items it pushed, as every lane it settled came off its front, and the
// lanes it marked without pushing them), else the whole table: so a search
// on a large map costs what it visits. A copy of an adaptor starts without
// a table. Routing.
#pragma once

#include "routing/search/predecessors.h"
#include "routing/search/search_front.h"

class c_search_space {
 public:
  c_search_space() = default;
  c_search_space(const c_search_space&) {}
  c_search_space& operator=(const c_search_space&) { return *this; }
  ~c_search_space();

  // The all-zero table of predecessor_count(L0) entries, or null when it
  // cannot be had.
  jInt3* table(unsigned L0);
  // Zeroes what a search set: the entries of its front's pushed lanes and
  // of the n lanes given.
  void clear(const c_front_on_priority_queue& front, const unsigned* marked, unsigned n);

 private:
  jInt3* m_table = nullptr;
  unsigned m_entries = 0;
};
