// The factory map data calls for every index it opens.
#include "search/search_factory.h"

#include "search/address_index_reader.h"

namespace {
VxSearch* makeIndex() { return new VxAddressIndexReader(); }
}  // namespace

void VxRegisterSearchIndexes() { VxSetSearchFactory(makeIndex); }
