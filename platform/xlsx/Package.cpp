/*
 * Keeps the parts of a zip package in a vector, in the order they were read, beside a map from
 * part name to vector position. Read fills both, and the later changes find their part by name, so
 * map and vector must agree after every change. Pointers and references handed out point into the
 * vector: adding or removing a part can leave them dangling.
 */
#include "platform/xlsx/Package.h"

#include "platform/xlsx/FileError.h"
#include "platform/xlsx/ZipArchive.h"

namespace xlsx {

Package Package::Read(const ZipArchive& zip, const std::string& file) {
  Package package;
  package.m_aParts.reserve(zip.Entries().size());
  for (size_t i = 0; i < zip.Entries().size(); ++i) {
    const ZipArchive::Entry& entry = zip.Entries()[i];
    if (entry.name.empty()) continue;
    // emplace refuses a name already there, so a duplicate fails before its bytes are read.
    if (!package.m_index.emplace(entry.name, package.m_aParts.size()).second) {
      throw FileError(file, entry.name, "the part is in the package twice");
    }
    Part part;
    part.name = entry.name;
    part.data = zip.Read(i);
    part.stored = entry.stored;
    if (entry.deflated) {
      part.deflated = zip.ReadDeflated(i);
      part.size = entry.size;
      part.crc = entry.crc;
    }
    package.m_aParts.push_back(std::move(part));
  }
  return package;
}

Package::Part* Package::Find(std::string_view name) {
  const auto it = m_index.find(std::string(name));
  return it == m_index.end() ? nullptr : &m_aParts[it->second];
}

const Package::Part* Package::Find(std::string_view name) const {
  const auto it = m_index.find(std::string(name));
  return it == m_index.end() ? nullptr : &m_aParts[it->second];
}

Package::Part& Package::Put(std::string name, std::string data, bool stored) {
  if (Part* part = Find(name)) {
    part->data = std::move(data);
    // The deflated bytes no longer match the new data; with them gone, Release leaves this part
    // alone.
    std::string().swap(part->deflated);
    part->released = false;
    return *part;
  }
  // The size before the append is the new part's position, and the name is copied here before it
  // is moved below.
  m_index.emplace(name, m_aParts.size());
  Part& part = m_aParts.emplace_back();
  part.name = std::move(name);
  part.data = std::move(data);
  part.stored = stored;
  return part;
}

Package::Part& Package::Put(Part part) {
  if (Part* old = Find(part.name)) {
    *old = std::move(part);
    return *old;
  }
  m_index.emplace(part.name, m_aParts.size());
  return m_aParts.emplace_back(std::move(part));
}

void Package::Release(std::string_view name) {
  Part* part = Find(name);
  if (part == nullptr || part->released || part->deflated.empty()) return;
  // Swapping with a temporary gives the memory back, which clear() need not do.
  std::string().swap(part->data);
  part->released = true;
}

void Package::DropDeflated(std::string_view name) {
  Part* part = Find(name);
  // The deflated bytes of a released part are its only ones.
  if (part == nullptr || part->released) return;
  std::string().swap(part->deflated);
}

void Package::Remove(std::string_view name) {
  const auto it = m_index.find(std::string(name));
  if (it == m_index.end()) return;
  m_aParts.erase(m_aParts.begin() + static_cast<std::ptrdiff_t>(it->second));
  // Erasing moves each later part down by one, so their positions are all counted anew.
  m_index.clear();
  for (size_t i = 0; i < m_aParts.size(); ++i) m_index.emplace(m_aParts[i].name, i);
}

}  // namespace xlsx
