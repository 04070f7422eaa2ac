// The factory map data calls for every index it opens.
#include "search/search_factory.h"

#include "search/poi_index_reader.h"

namespace {
VxSearch* makeIndex() { return new VxPoiIndexReader(); }
}  // namespace

void VxRegisterSearchIndexes() { VxSetSearchFactory(makeIndex); }
