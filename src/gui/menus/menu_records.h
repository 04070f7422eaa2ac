// The records of the menu system's shared tables: the quick-menu action
// catalogue, the settings sub-pages with their entries, and the menu items
// whose text and image follow a setting. GUI layer.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

// An action that can be put on a quick-menu slot.
struct qmItem_t {
  VXString name;   // the command it runs
  VXString tip;    // its text, copied to the slot
  VXString image;  // its image name, copied to the slot
  VXString info;   // a second text of the catalogue
};

// One entry of a settings sub-page: a settings key or an action's name.
struct subSetting_t {
  VXString name;
  VXString layout;  // the row layout, the item's second text
  VXString info;    // the fourth text of an action row
};

struct subSetItem_t {
  VXString menu;  // the page the options dialog is drawn with
  vx_vector<subSetting_t> items;
};

// A menu item named like a setting, on its page.
struct nonStatItem_t {
  VXString item;
  VXString menu;
};
