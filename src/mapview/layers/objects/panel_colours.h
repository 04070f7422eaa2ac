// The two colours the warning and monitoring layers take from the resource
// catalog on their first frame: the day and night background, or a light
// and a dark grey when the catalog has none. Map view layer.
#pragma once

#include <cstdint>

class VxResources;

// Leaves both alone once they are set (neither is 0xFFFFFFFF).
void VxFetchLayerColours(VxResources* resources, uint32_t* first, uint32_t* second);
