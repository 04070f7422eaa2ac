// Start-up registration of the on-map panels: the navigation view makes
// their controller, the menus reach their shared state and the controller's
// commands and settings reach the menu panel and the panel lists. Panels
// layer.
#pragma once

// The menus' hooks into the panels, the quick-menu edit dialog behind the
// panels' "quick"N cells, the controller's panel entries (with the message
// panel's timer), the layouts' extension-cell drawer and
// rectangle store and the warning layer's pictures.
void VxRegisterMapPanels();
// The navigation view makes the real panel controller and its drawer, always
// together: undrawn panels would still take touches (an open context menu
// nobody sees keeps the map from every touch).
void VxRegisterPanelController();
