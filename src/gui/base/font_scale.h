// GetPropFontSize: the screen scaling of the font sizes written in layouts
// and dialogs, from the full screen's size. GUI layer.
#pragma once

// size x screen width / 350 on a screen wider than high, else / 260.
int GetPropFontSize(int size);
