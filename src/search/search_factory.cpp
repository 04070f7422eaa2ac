// The factory map data calls for every index it opens.
#include "search/search_factory.h"

#include "search/user_poi_index.h"

namespace {
VxSearch* makeIndex() { return new VxUserPoiIndex(); }
}  // namespace

void VxRegisterSearchIndexes() { VxSetSearchFactory(makeIndex); }
