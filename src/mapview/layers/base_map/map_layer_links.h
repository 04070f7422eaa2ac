// What the map layer hands to its neighbours in the frame: the 3-D scene
// (houses and raised roads) and the texts drawer, each behind a narrow
// interface the view connects to the real one; and what it asks of the view.
// Map view layer.
#pragma once

#include "device/scene3d/house_records.h"
#include "foundation/geometry/frame.h"
#include "foundation/vx_types.h"
#include "mapview/draw/parsed_line_draw.h"

// The 3-D scene as the map layer feeds it: raised road runs through the
// parsed-line drawer's sink, and houses.
class VxMapSceneLink : public VxRaisedPieceSink {
 public:
  virtual void AddHouse(VX_VIEW_OBJ_SET* set, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* params, unsigned extra,
                        const vxchar* pictureName, int pictureArg) = 0;
};

// The texts of the frame: started (or reset) once a frame, fed the text
// objects of the walk, drawn after the map's objects.
class VxMapTextsLink {
 public:
  virtual ~VxMapTextsLink() = default;
  virtual void Start(VX_VIEW_OBJ_SET& set) = 0;
  virtual void Reset() = 0;
  // Texts are kept only inside the drawn map frame (map units).
  virtual void SetDrawnMapFrame(const cFrame64& frame) = 0;
  virtual void DrawPointText(VX_VIEW_OBJ_SET& set) = 0;
  virtual void DrawLineText(VX_VIEW_OBJ_SET& set) = 0;
  virtual void Draw(VX_VIEW_OBJ_SET& set) = 0;
  // Name prefixes left out of the frame's texts.
  virtual void SetSuppressedNames(const vxchar* first, const vxchar* second) = 0;
};

class VxFrameEnum;
class VxProjection;

// The view as the map layer asks it: the frame's walk, the camera, whether
// the frame goes through OpenGL, and the view's own drawing around the texts
// and of its OpenGL roads and route.
class VxMapViewLink {
 public:
  virtual VxFrameEnum* MapFrameEnum() = 0;
  virtual VxProjection* MapProjection() = 0;
  virtual bool MapOpenGLPath() const = 0;
  virtual void DrawBeforeTexts() = 0;
  virtual void DrawAfterTexts() = 0;
  virtual void DrawRoadsOgl(unsigned mapIndex, int tilted, int transparency) = 0;
  virtual void DrawRouteOgl(int tilted, int transparency) = 0;

 protected:
  ~VxMapViewLink() = default;
};

class VxDraw3DScene;

// The view's 3-D scene behind the map layer's link.
class VxDraw3DSceneLink : public VxMapSceneLink {
 public:
  explicit VxDraw3DSceneLink(VxDraw3DScene* scene) : m_scene(scene) {}
  void AddRoadAcc(VxProjection* projection, const tagPOINT* points, unsigned count, const int* levels, int divisor,
                  unsigned long colour, double zOffset, int priority, unsigned halfWidth, bool shadow,
                  int type) override;
  void AddHouse(VX_VIEW_OBJ_SET* set, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* params, unsigned extra,
                const vxchar* pictureName, int pictureArg) override;

 private:
  VxDraw3DScene* m_scene;
};

class VxTextsDraw;

// The layer's own texts drawer behind its texts link.
class VxTextsDrawLink : public VxMapTextsLink {
 public:
  explicit VxTextsDrawLink(VxTextsDraw* texts) : m_texts(texts) {}
  void Start(VX_VIEW_OBJ_SET& set) override;
  void Reset() override;
  void SetDrawnMapFrame(const cFrame64& frame) override;
  void DrawPointText(VX_VIEW_OBJ_SET& set) override;
  void DrawLineText(VX_VIEW_OBJ_SET& set) override;
  void Draw(VX_VIEW_OBJ_SET& set) override;
  void SetSuppressedNames(const vxchar* first, const vxchar* second) override;

 private:
  VxTextsDraw* m_texts;
};
