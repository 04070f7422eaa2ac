// The OpenGL way a finished frame leaves the engine: the common record's
// device shows the viewport as the texture "SCREEN_TEXTURE" and swaps.
// Device layer.
#pragma once

struct VIEWPORT;

// Whether the common record's OpenGL ES device is initialised.
bool VxScreenTextureReady();
// Uploads the viewport (rows by its stride) into the screen texture, draws
// it over the whole frame and swaps; the system buffer is not touched.
void VxPresentScreenTexture(VIEWPORT* vp);
// Registers the two with the graphics library's frame hand-over.
void VxRegisterScreenTexture();
