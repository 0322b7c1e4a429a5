/*
 * Holds a relationships part twice: as the XML tree, which Save writes, and as a list with an id
 * map, which the lookups use. Changes go to the tree first, and Index then rebuilds list and map
 * from it. Load or CreateEmpty must come before the rest, as they set the source that targets are
 * resolved against and give the tree its root. Pointers from ById and ByTypeEnding do not survive
 * a later Load, CreateEmpty, RemoveTo or a call of Ensure that adds.
 */
#include "platform/xlsx/Relationships.h"

#include <unordered_set>

#include "platform/xlsx/FileError.h"
#include "platform/xlsx/PartPath.h"
#include "platform/xlsx/PugiParts.h"

namespace xlsx {

using detail::Attr;
using detail::LocalName;

namespace {

constexpr const char* kEmpty =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";

bool IsExternal(const pugi::xml_node& r) { return std::string_view(Attr(r, "TargetMode").as_string()) == "External"; }

}  // namespace

// Defined here to keep pugixml out of the header; the destructor must therefore stand below it,
// where unique_ptr can see the full type.
struct Relationships::Dom {
  pugi::xml_document doc;
};

Relationships::Relationships() : m_pDom(std::make_unique<Dom>()) {}
Relationships::~Relationships() = default;

void Relationships::Load(std::string_view xml, const std::string& place, std::string source) {
  detail::LoadDom(m_pDom->doc, xml, place);
  m_sSource = std::move(source);
  Index();
  // One id naming two targets leaves it open which part is meant.
  if (m_byId.size() != m_aAll.size()) {
    // The views point at the ids inside m_aAll, which does not change during the loop.
    std::unordered_set<std::string_view> seen;
    for (const Relationship& r : m_aAll) {
      if (!seen.insert(r.id).second) {
        throw com::Error(kFileFormatError, "xlsx", place + ": the relationship id \"" + r.id + "\" is given twice");
      }
    }
  }
}

void Relationships::CreateEmpty(std::string source) {
  m_pDom->doc.load_string(kEmpty);
  m_sSource = std::move(source);
  Index();
}

void Relationships::Index() {
  m_aAll.clear();
  m_byId.clear();
  for (pugi::xml_node r = m_pDom->doc.document_element().first_child(); r; r = r.next_sibling()) {
    if (LocalName(r) != "Relationship") continue;
    Relationship rel;
    rel.id = Attr(r, "Id").as_string();
    rel.type = Attr(r, "Type").as_string();
    // An external target is no part name, so `part` stays empty and a search for a named part
    // passes it by.
    if (!IsExternal(r)) rel.part = PartPath::Resolve(m_sSource, Attr(r, "Target").as_string());
    // A repeated id overwrites its entry, leaving the map smaller than the list; Load tells
    // duplicates by that. Two relationships without an id clash too, both being "".
    m_byId.insert_or_assign(rel.id, m_aAll.size());
    m_aAll.push_back(std::move(rel));
  }
}

const Relationship* Relationships::ById(std::string_view id) const {
  const auto it = m_byId.find(std::string(id));
  return it == m_byId.end() ? nullptr : &m_aAll[it->second];
}

const Relationship* Relationships::ByTypeEnding(std::string_view tail) const {
  for (const Relationship& r : m_aAll) {
    // Type URIs begin differently in the transitional and strict forms of the format, so only the
    // ending is compared.
    if (r.type.ends_with(tail)) return &r;
  }
  return nullptr;
}

std::string Relationships::Ensure(std::string_view type, std::string_view part) {
  for (const Relationship& r : m_aAll) {
    if (r.type == type && r.part == part) return r.id;
  }
  // The first gap is taken: with "rId1" and "rId3" in use, the new id is "rId2".
  int n = 1;
  while (m_byId.contains("rId" + std::to_string(n))) ++n;
  std::string id = "rId" + std::to_string(n);
  pugi::xml_node r = m_pDom->doc.document_element().append_child("Relationship");
  r.append_attribute("Id") = id.c_str();
  r.append_attribute("Type") = std::string(type).c_str();
  r.append_attribute("Target") = PartPath::Relative(m_sSource, part).c_str();
  Index();
  return id;
}

void Relationships::RemoveTo(std::string_view part) {
  pugi::xml_node root = m_pDom->doc.document_element();
  for (pugi::xml_node r = root.first_child(); r;) {
    // Taken before the removal, which destroys `r` and its link to the next node.
    const pugi::xml_node next = r.next_sibling();
    if (LocalName(r) == "Relationship" && !IsExternal(r) &&
        PartPath::Resolve(m_sSource, Attr(r, "Target").as_string()) == part) {
      root.remove_child(r);
    }
    r = next;
  }
  Index();
}

std::string Relationships::Save() const { return detail::SaveDom(m_pDom->doc); }

}  // namespace xlsx
