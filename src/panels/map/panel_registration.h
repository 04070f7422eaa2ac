// Start-up registration of the on-map panels: the navigation view makes
// their controller, the menus reach their shared state and the controller's
// commands and settings reach the menu panel and the panel lists. Panels
// layer.
#pragma once

void VxRegisterMapPanels();
