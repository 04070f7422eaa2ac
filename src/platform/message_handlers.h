// The main and modal message handlers, the polled and blocking main loops,
// the library screen size and the hooks start-up and shutdown fill in.
// Platform layer.
#pragma once

#include "platform/system_message.h"

bool LibMainHandler(IAbstractVXDialog* dialog, tagSystemMsg msg);
bool LibModalHandler(IAbstractVXDialog* dialog, tagSystemMsg msg);

// One drain of the main handler; returns the exit flag (0 at once once set).
int LibProcess();
// The timed loop with the main handler, then shutdown.
void LibMainLoop();

// Asks the controller to show "@mess_exit" and raises the exit flag.
void LibExitProgramMessage();

int LibSetScreenSize(int width, int height);
int LibGetScreenWidth();
int LibGetScreenHeight();
// LibSetScreenSize, then the screen reset start-up registers.
int LibChangeScreenSize(int width, int height, int modal);

typedef void (*VxScreenResetHook)(int width, int height);
void VxSetScreenResetHook(VxScreenResetHook hook);
// Shutdown, run when the main loop ends; registered by start-up.
typedef void (*VxShutdownHook)();
void VxSetShutdownHook(VxShutdownHook hook);
