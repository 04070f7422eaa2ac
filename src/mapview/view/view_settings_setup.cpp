/*
 * Fills a view settings record from a table in which each row ties a catalog key to a field by
 * byte offset. VxInitViewSettings clears the record, runs readKey over the rows in order, and then
 * derives the clutter margin and the font coefficient from what was read. Each default is stored
 * before the catalog is asked, so a null catalog still gives a complete record. The text
 * background colours are read apart from the record and returned by value.
 */
#include "mapview/view/view_settings_setup.h"

#include <cfloat>
#include <type_traits>

#include "resources/resource_catalog.h"

// The key table names fields by offset.
static_assert(std::is_standard_layout_v<VX_VIEW_SETTINGS>);

namespace {

#define VX_FIELD(f) offsetof(VX_VIEW_SETTINGS, f)

// The whole flag has to agree with the type of the field at the offset, because readKey picks its
// cast by that flag alone: true for an unsigned, false for a double. The road shift scale shows
// the range rule: a missing key leaves 50000, while a catalog value of 60000 becomes 100000.
const VxViewSettingsKey kKeys[] = {
    {u"projection", u"ResFactor", 6.0, 0.5, 20.0, false, VX_FIELD(resFactor)},
    {u"drawSizeCoeffs", u"texts", 1.0, 0.5, 2.0, false, VX_FIELD(sizeCoeffs[VX_SIZE_TEXTS])},
    {u"drawSizeCoeffs", u"route", 1.0, 0.5, 2.0, false, VX_FIELD(sizeCoeffs[VX_SIZE_ROUTE])},
    {u"drawSizeCoeffs", u"car", 1.0, 0.5, 2.0, false, VX_FIELD(sizeCoeffs[VX_SIZE_CAR])},
    {u"drawSizeCoeffs", u"roads", 1.0, 0.5, 2.0, false, VX_FIELD(sizeCoeffs[VX_SIZE_ROADS])},
    {u"drawSizeCoeffs", u"poi", 1.0, 0.5, 2.0, false, VX_FIELD(sizeCoeffs[VX_SIZE_POI])},
    {u"view_roads_scales", u"CoeffOgl", 1.1, 1.0, 2.0, false, VX_FIELD(oglRoadWidthCoeff)},
    {u"view_roads_scales", u"CoeffMetersOgl", 0.4, 0.1, 2.0, false, VX_FIELD(oglRoadMetreCoeff)},
    {u"view_roads_coeffs", u"ScaleToRoadShift", 50000, 100000, 500000, true, VX_FIELD(roadShiftScale)},
    {u"horizont3dHighObjs", u"HorizMeters", 1000, 200, 5000, false, VX_FIELD(highObjects[VX_HIGH_PLAIN].metres)},
    {u"horizont3dHighObjs3D", u"HorizMeters", 700, 200, 10000, false, VX_FIELD(highObjects[VX_HIGH_3D].metres)},
    {u"horizont3dHighObjsOGL", u"HorizMeters", 2500, 700, 15000, false, VX_FIELD(highObjects[VX_HIGH_OGL].metres)},
    {u"horizont3dHighObjs3DOGL", u"HorizMeters", 1500, 700, 15000, false,
     VX_FIELD(highObjects[VX_HIGH_3D_OGL].metres)},
    {u"horizont3dHighObjsModel", u"HorizMeters", 1500, 200, 3000, false,
     VX_FIELD(highObjects[VX_HIGH_MODELS].metres)},
    {u"horizont3dLines", u"ScreenPart", 0.8, 0.3, 2.0, false, VX_FIELD(lineHorizon.screenPart)},
    {u"horizont3dLines", u"HorizMeters", 2000, 800, 5000, false, VX_FIELD(lineHorizon.metres)},
    {u"horizont3dLines", u"MinYCoeff", 0.2, 0.05, 0.8, false, VX_FIELD(lineHorizon.minYCoeff)},
    {u"horizont3dRoute", u"ScreenPart", 0.95, 0.3, 2.0, false, VX_FIELD(routeHorizon.screenPart)},
    {u"horizont3dRoute", u"HorizMeters", 2000, 800, 10000, false, VX_FIELD(routeHorizon.metres)},
    {u"horizont3dTexts", u"ScreenPart", 0.6, 0.2, 0.95, false, VX_FIELD(textHorizon.screenPart)},
    {u"horizont3dTexts", u"HorizMeters", 1000, 500, 5000, false, VX_FIELD(textHorizon.metres)},
    {u"horizontPois", u"ScreenPart", 0.5, 0.2, 0.95, false, VX_FIELD(poiHorizon.screenPart)},
    {u"horizontPois", u"HorizMeters", 400, 200, 1000, false, VX_FIELD(poiHorizon.metres)},
    {u"horizontJams", u"ScreenPart", 0.3, 0.1, 0.7, false, VX_FIELD(jamHorizon.screenPart)},
    {u"horizontJams", u"HorizMeters", 200, 100, 800, false, VX_FIELD(jamHorizon.metres)},
    {u"horizontJams", u"MinYCoeff", 0.2, 0.05, 0.8, false, VX_FIELD(jamHorizon.minYCoeff)},
    {u"colors", u"CoeffNightLum", 0.5, 0.2, 0.9, false, VX_FIELD(nightLum)},
    {u"colors", u"CoeffNightSat", 0.7, 0.2, 0.9, false, VX_FIELD(nightSat)},
};

#undef VX_FIELD

// Writes through a raw pointer into the record, so a wrong offset would silently overwrite a
// neighbouring field.
void readKey(VX_VIEW_SETTINGS* s, const VxViewSettingsKey& k, VxResources* resources) {
  unsigned char* field = reinterpret_cast<unsigned char*>(s) + k.offset;
  if (k.whole) {
    unsigned* out = reinterpret_cast<unsigned*>(field);
    *out = static_cast<unsigned>(k.def);
    if (resources)
      resources->GetParam(k.topic, k.key, *out, static_cast<unsigned>(k.min), static_cast<unsigned>(k.max), out);
    return;
  }
  double* out = reinterpret_cast<double*>(field);
  *out = k.def;
  if (resources) resources->GetParam(k.topic, k.key, k.def, k.min, k.max, out);
}

}  // namespace

const VxViewSettingsKey* VxViewSettingsKeys(size_t* count) {
  if (count) *count = sizeof kKeys / sizeof kKeys[0];
  return kKeys;
}

void VxInitViewSettings(VX_VIEW_SETTINGS* settings, VxResources* resources) {
  *settings = VX_VIEW_SETTINGS();
  for (const VxViewSettingsKey& k : kKeys) readKey(settings, k, resources);
  // This has to wait until the loop has read resFactor, which serves as the margin's default. The
  // range passed for the margin spans all finite doubles, so it sets no practical limit.
  settings->clutterMargin = settings->resFactor;
  if (resources)
    resources->GetParam(u"cluttering", u"Margin", settings->resFactor, -DBL_MAX, DBL_MAX, &settings->clutterMargin);
  // Uses the final margin, after any catalog value: with neither key present, 6.0 * 0.15 gives
  // 0.9.
  settings->fontCoeff = settings->clutterMargin * 0.15;
}

VxTextBackgrounds VxReadTextBackgrounds(VxResources* resources) {
  VxTextBackgrounds colours;
  if (!resources) return colours;
  // The struct's own initial colour is passed as the default, so a missing key leaves it in place,
  // and the range admits every 32-bit value.
  resources->GetParam(u"view_texts", u"DayTextColorBkg", colours.day, 0u, 0xFFFFFFFFu, &colours.day);
  resources->GetParam(u"view_texts", u"NightTextColorBkg", colours.night, 0u, 0xFFFFFFFFu, &colours.night);
  return colours;
}
