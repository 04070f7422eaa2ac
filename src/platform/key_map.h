// Host (Android) key codes mapped to the view's key actions and to the
// dialogs' key codes. Platform layer.
#pragma once

// 0 for every key without an action.
int GetKeyVxAction(unsigned long key);
// The direction pad and its centre become the dialog arrows and enter.
unsigned GetKeyPressChar(unsigned long key);
