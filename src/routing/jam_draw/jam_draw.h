// VxDrawJam, the map layer of one map's traffic jams: beside every road edge
// on the screen, once per direction of travel, a line in the colour of that
// lane's jam speed, with speed figures, a speed glyph or turn arrows by draw
// mode; arrows along one-way roads; a centre line in speed 0's colour along
// roads closed both ways. The two speed colour ramps with their day and
// night caches, and the no-turn sign. Routing layer, jams; engine thread.
#pragma once

#include <cstdint>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "routing/index/lane_bits.h"

class VxMapCatalog;
class VxResources;
class VxCellContentEnum;
class CJamManConverter;
class CJamDataAccessIFace;
class jRgNdxBase;
struct VxRoadClassViewParams;
struct VIEWPORT;

// The speed colour ramps (0x00BBGGRR) for speeds of 0 and above: the line
// ramp of the jam lines and the legend, the digit ramp of speed figures.
unsigned jamdraw_calc_speed2color_line(int speed);
unsigned jamdraw_calc_speed2color_digit(int speed);
// The ramps through their process-wide caches: a speed outside 0..127 is
// traced "VIn" and taken as 127; by night the colour's lightness is halved.
unsigned jamdraw_cached_color_line(int speed, bool day);
unsigned jamdraw_cached_color_digit(int speed, bool day);
// The outline of speed figures: white, darkened the same way by night.
unsigned jamdraw_cached_color_outline(bool day);

// Up to N records; further ones are dropped.
template <class T, unsigned N>
struct t_sink_buf {
  T items[N];
  unsigned count = 0;
  void clear() { count = 0; }
  bool push(const T& item) {
    if (count >= N) return false;
    items[count++] = item;
    return true;
  }
};

class VxDrawJam : public VxDraw, public VxOwnNewDelete {
 public:
  static constexpr unsigned kNoMap = 0x7FFFFFFF;

  struct CSpeedInfo {
    uint32_t speed = 0;   // km/h as the jam data reports it
    uint32_t target = 0;  // the target lane; 0 for the whole lane
    double dx = 0, dy = 0;  // screen direction of the target lane
  };
  typedef t_sink_buf<CSpeedInfo, 32> c_speed_buf;
  // The kind of a lane pass.
  enum EExtraDraw { c_extra_jam = 0, c_extra_one_way = 1 };

  VxDrawJam(VxMapCatalog& catalog, VxResources* resources);
  ~VxDrawJam() override;
  VxDrawJam(const VxDrawJam&) = delete;
  VxDrawJam& operator=(const VxDrawJam&) = delete;

  // The mask is not used.
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;

  // 0xFFFFFFFF lets the map go; a map whose road graph cannot be bound
  // keeps the old index.
  void SetMapIndex(unsigned map);
  unsigned GetMapIndex() const { return m_map; }
  // Stored by the jam manager.
  void SetConverter(CJamManConverter* converter) { m_converter = converter; }
  void SetDrawMode(int mode) { m_mode = mode; }
  int GetDrawMode() const { return m_mode; }
  void SetRoadClassViewParams(VxRoadClassViewParams* params) { m_roadClasses = params; }
  void SetDrawOneWay(bool on) { m_oneWay = on; }
  bool GetDrawOneWay() const { return m_oneWay; }
  void SetDrawNoTurn(bool on) { m_noTurn = on; }
  bool GetDrawNoTurn() const { return m_noTurn; }
  void SetDrawDefSpd(bool on) { m_defSpeed = on; }
  bool GetDrawDefSpd() const { return m_defSpeed; }

  // Three one-character layers of the symbol font at (x, y), turned by the
  // angle (degrees): glyphs[2] in yellow, glyphs[0] in black, glyphs[1] in
  // red; dimmed colours when dim. A negative size is taken as it is, others
  // grow by 1.5 pixels.
  static void s_draw_no_turn_sign(VIEWPORT* vp, bool dim, int x, int y, double size, int angle,
                                  const vxchar* glyphs);

 private:
  struct c_draw_state;
  class c_ls_sink;

  void drawObjects(c_draw_state& state, const cFrame& view);
  void s_draw_edge(unsigned edge, c_draw_state& state, double halfWidth);
  static void get_speed_info_vec(jRgNdxBase& ndx, const CJamDataAccessIFace& jams, unsigned lane, c_speed_buf& buf,
                                 bool& closed);
  void s_draw_lane(VIEWPORT* vp, c_draw_state& state, double halfWidth, unsigned lane, unsigned n,
                   const DBL_POINT* points, c_speed_buf* buf, bool closed, EExtraDraw kind, bool hasJams);
  void drawLanePiece(VIEWPORT* vp, c_draw_state& state, const DBL_POINT* points, unsigned n, c_speed_buf* buf,
                     bool closedPass, EExtraDraw kind);
  void drawOneWayArrows(VIEWPORT* vp, c_draw_state& state, unsigned n, double length, double w0);
  void drawSpeedGlyph(VIEWPORT* vp, c_draw_state& state, unsigned n, const c_speed_buf& buf, double w0);
  void drawSpeedLabels(VIEWPORT* vp, c_draw_state& state, unsigned n, c_speed_buf& buf, double L);
  void strokeLine(VxDevRecord* device, const VX_VIEW_SETTINGS* settings, unsigned n);
  void targetDirection(c_draw_state& state, CSpeedInfo& info);
  tagSIZE calc_plain_size() const;
  tagSIZE check_obj_frame(const cFrame& frame, const VX_VIEW_SETTINGS* settings) const;
  bool grow(unsigned points);

  VxMapCatalog& m_catalog;
  VxResources* m_resources;
  VxCellContentEnum* m_cells;
  unsigned m_map = kNoMap;
  CJamManConverter* m_converter = nullptr;
  VxRoadClassViewParams* m_roadClasses = nullptr;
  // The edge's screen points, the lane line (twice the room), a piece of it
  // inside the screen and that piece through the tilt; kept between frames
  // and only grown.
  vx_vector<DBL_POINT> m_points, m_lane, m_piece, m_screen;
  vx_bool_array m_routeFlags;
  tagSIZE m_plainSize{0, 0};
  int m_mode = 3;
  bool m_general = false;  // counted by Draw only; nothing sets it yet
  bool m_oneWay = false;
  bool m_noTurn = false;
  bool m_defSpeed = false;
  double m_routeWidth = 5.0;
  c_speed_buf m_forward, m_backward;
};
