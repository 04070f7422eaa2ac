// The writer's documents as libxml2 reads them, kept as a plain element tree
// (UTF-16 names and values, attributes in document order) for the GUI tests
// to check our documents and widget trees against.
#pragma once

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace guitest {

struct XNode {
  std::u16string tag;
  std::vector<std::pair<std::u16string, std::u16string>> attrs;
  std::vector<std::unique_ptr<XNode>> children;
  XNode* parent = nullptr;
  size_t position = 0;  // among the parent's children

  const std::u16string* Attr(const std::u16string& name) const {
    for (const auto& a : attrs)
      if (a.first == name) return &a.second;
    return nullptr;
  }
};

inline std::u16string FromUtf8(const xmlChar* text) {
  std::u16string out;
  for (const unsigned char* p = text; p && *p;) {
    uint32_t c = *p++;
    int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    if (more) c &= 0x3F >> more;
    while (more-- > 0 && *p) c = (c << 6) | (*p++ & 0x3F);
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

inline std::unique_ptr<XNode> Convert(xmlNodePtr e, XNode* parent, size_t position) {
  auto n = std::make_unique<XNode>();
  n->tag = FromUtf8(e->name);
  n->parent = parent;
  n->position = position;
  for (xmlAttrPtr a = e->properties; a; a = a->next) {
    xmlChar* v = xmlNodeListGetString(e->doc, a->children, 1);
    n->attrs.emplace_back(FromUtf8(a->name), FromUtf8(v));
    xmlFree(v);
  }
  for (xmlNodePtr c = e->children; c; c = c->next)
    if (c->type == XML_ELEMENT_NODE) n->children.push_back(Convert(c, n.get(), n->children.size()));
  return n;
}

// Our DOM keeps one spelling per name, ignoring case: the first one met in
// document order. The tree gets the same spellings, for exact comparisons.
inline void Spell(std::u16string& name, std::vector<std::u16string>* seen) {
    auto lower = [](std::u16string s) {
      for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
      return s;
    };
    for (const std::u16string& known : *seen)
      if (lower(known) == lower(name)) {
        name = known;
        return;
      }
    seen->push_back(name);
}

// Tags and attribute names are two separate sets of names.
inline void CanonicalNames(XNode* n, std::vector<std::u16string>* tags, std::vector<std::u16string>* attrs) {
  Spell(n->tag, tags);
  for (auto& a : n->attrs) Spell(a.first, attrs);
  for (auto& c : n->children) CanonicalNames(c.get(), tags, attrs);
}

// The document element of UTF-16 bytes with a byte-order mark, or null.
inline std::unique_ptr<XNode> ParseWithLibxml(const std::string& bytes) {
  xmlDocPtr doc = xmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), "entry.xml", "UTF-16",
                                XML_PARSE_NONET);
  if (doc == nullptr) return nullptr;
  std::unique_ptr<XNode> root = Convert(xmlDocGetRootElement(doc), nullptr, 0);
  xmlFreeDoc(doc);
  std::vector<std::u16string> tags, attrs;
  CanonicalNames(root.get(), &tags, &attrs);
  return root;
}

inline std::vector<size_t> PathOf(const XNode* n) {
  std::vector<size_t> path;
  for (; n && n->parent; n = n->parent) path.insert(path.begin(), n->position);
  return path;
}

}  // namespace guitest
