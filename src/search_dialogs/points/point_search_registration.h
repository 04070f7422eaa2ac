// The point search dialogs (bookmarks, history, coordinates) entered in the
// dialog run table at start-up. Search dialogs layer.
#pragma once

void VxRegisterPointSearchDialogs();
