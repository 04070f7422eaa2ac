// The menu loop the controller's menu command runs: menu pages shown one
// after the other, each chosen command handed to the controller, whose
// answer decides whether a page shows again, another page follows or the
// map comes back; and the dispatch of one chosen name to its page. GUI
// layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/settings_list.h"
#include "foundation/vx_types.h"

// "null" opens nothing (0); an empty name opens "mainscreens". 1 once the
// run has ended.
int VXM_ProcessCommandMenu(void* hwnd, const vxchar* name);

// Shows name and whatever it leads to until a command remains; empty when
// the user cancelled. history holds the pages passed through.
VXString VXM_ProcessMenuDialogs(void* hwnd, const vxchar* name, VXSetingsList* list, vx_vector<VXString>& history);

// The menu system at start-up, after the language pack is loaded: twelve
// free quick slots, the sub-pages, all menus, the dynamic items, the quick
// menu's catalogue and file, the orientation values and the page cache.
void VXM_InitStartupDialog();
// At shut-down: the page caches and the lists' shared buffer released.
void VXM_FinitStartupDialog();
// All menu pages of the "marker" document's "allmenu" list, those marked
// "2QM" also in the quick menu's list.
void InitAllMenuList();
// The chain of screen pages from "search" by "nextmenu", then "tel_info"
// and "chart_info".
void InitScreensList();
// Main-screen slot n + 1 shows the page name and runs it.
void AddMainScreensItem(int n, const vxchar* name);
// The palette's image of a main-screen entry.
VXString GetScreenImageName(const VXString& name);
