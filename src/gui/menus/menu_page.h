// The menu page reader: a page of the language pack's menu documents copied
// into the string tables under fixed ids (its properties, and the texts,
// commands and images of its first 32 items), so that its layout shows them
// through "@" ids. GUI layer; engine thread.
#pragma once

#include "foundation/text/wide_string.h"

class CPropertyContainer;

// 0 when no menu document holds the page (nothing changes); otherwise 1.
int InitMenuPage(const vxchar* name);
// Empties the six page ids, then publishes every property of props; 0
// without props.
int InitPropsFromMenuPage(CPropertyContainer* props);
// The name of the page read last.
VXString& GetCurrectMenuPageRef();
VXString GetCurrectMenuPage();
