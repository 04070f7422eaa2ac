// The screen texture of the common record.
#include "device/record/screen_texture.h"

#include "device/record/dev_record.h"
#include "device/record/texture_size.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/system_buffer.h"
#include "graphics/viewport/viewport.h"

bool VxScreenTextureReady() { return g_pCommonDevRecord && g_pCommonDevRecord->GetOpenGL().IsInitialized(); }

// Returns without swapping when the device is not ready, the viewport is invalid, or the texture
// or its staging image cannot be had.
void VxPresentScreenTexture(VIEWPORT* vp) {
  if (!VxScreenTextureReady() || !IsValidViewport(vp)) return;
  OpenGLES& gl = g_pCommonDevRecord->GetOpenGL();
  gl.Set2DCamera();
  int index = gl.GetTexture(u"SCREEN_TEXTURE");
  // The texture is created on the first frame and found by its name on later ones.
  if (index == -1) index = gl.CreateTexture(u"SCREEN_TEXTURE", 1);
  if (index == -1) return;
  const int w = vp->width, h = vp->height, textureW = VxTextureSide(w), textureH = VxTextureSide(h);
  // The image has power-of-two sides, 1024 by 512 for an 800 by 480 viewport, and is zeroed
  // because the loop fills only the viewport's part of it.
  auto* image = static_cast<uint32_t*>(jMemCalloc(size_t(textureW) * size_t(textureH), 4));
  if (!image) return;
  for (int y = 0; y < h; ++y) {
    const uint16_t* row = vp->pixels + ptrdiff_t(y) * vp->rowStride;
    uint32_t* out = image + size_t(y) * size_t(textureW);
    for (int x = 0; x < w; ++x) out[x] = VxDeviceToTexture(row[x]);
  }
  gl.SetTextureImage32(textureW, textureH, index, image, false);
  // Only the filled part is mapped onto the frame: for 800 by 480 the far corner is 800/1024 =
  // 0.78125 and 480/512 = 0.9375.
  const FLT_POINT uv[2] = {{0.0f, 0.0f}, {float(w) / textureW, float(h) / textureH}};
  gl.DrawTexturedPolygon2D(FLT_POINT{0.0f, 0.0f}, FLT_POINT{float(w), float(h)}, 0xFFFFFFu, index, uv);
  gl.Swap();
  vx_free(image);
}

void VxRegisterScreenTexture() { VxSetScreenTexture(VxScreenTextureReady, VxPresentScreenTexture); }
