// The search layer's indexes handed to map data: registered at start-up
// (and by tests) so the catalog's POI indexes open through this layer.
// Search layer.
#pragma once

// Registers the maker of the catalog's indexes.
void VxRegisterSearchIndexes();
