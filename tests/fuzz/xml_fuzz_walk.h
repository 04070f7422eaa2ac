// Shared by the XML fuzz targets: touches everything a caller of a cXml can
// reach, so a bad link or position shows up under the sanitizers.
#pragma once
#include "foundation/xml/xml_document.h"

namespace vxfuzz {

inline unsigned textLength(const vxchar* s) {
  unsigned n = 0;
  while (s && s[n]) ++n;
  return n;
}

inline unsigned walkXml(const cXml& d) {
  unsigned seen = 0;
  VX_VARIANT v = {};
  for (int i = 0; i < static_cast<int>(d.getRecordsNumber()); ++i) {
    seen += textLength(d.getTagName(i)) + textLength(d.getItemName(i)) + textLength(d.getXmlName(i));
    seen += textLength(d.getItemValue(i)) + textLength(d.getItemText(i));
    if (d.getItemValue(i, &v) && v.type == VX_TYPE_TEXT) seen += textLength(v.v.s);
    seen += d.getChildTagsNumber(i, d.getTagName(i)) + d.goToChildTag(i, 1, u"a");
    seen += d.getNextItemInd(i) + d.getPrevItemInd(i) + d.getParentTagInd(i);
    bool first = true;
    seen += d.pickUpTagInd(i, d.getTagName(i) ? d.getTagName(i) : u"a", &first);
    seen += d.pickUpItemVal(i, u"id", VX_TYPE_NONE, &v);
    const vxchar* src = d.getXmlName(i);
    const vxchar* tag = d.getTagName(i);
    if (src && tag) seen += d.findIndFirst(src, tag, d.getItemName(i), &v);
  }
  return seen;
}

}  // namespace vxfuzz
