// The point search dialogs' entries of the dialog run table.
#include "search_dialogs/points/point_search_registration.h"

#include "platform/dialog_runs.h"
#include "search_dialogs/points/bookmarks_search_dialog.h"
#include "search_dialogs/points/coords_search_dialog.h"
#include "search_dialogs/points/history_search_dialog.h"

void VxRegisterPointSearchDialogs() {
  VxDialogRuns& runs = VxDialogRunTable();
  runs.bookmarksSearch = &ProcessBookmarksSearch;
  runs.historySearch = &ProcessHistorySearch;
  runs.coordsSearch = &ProcessCoordsSearch;
}
