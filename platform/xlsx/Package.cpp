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
    if (!package.m_index.emplace(entry.name, package.m_aParts.size()).second) {
      throw FileError(file, entry.name, "the part is in the package twice");
    }
    package.m_aParts.push_back(Part{entry.name, zip.Read(i), entry.stored});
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
    return *part;
  }
  m_index.emplace(name, m_aParts.size());
  m_aParts.push_back(Part{std::move(name), std::move(data), stored});
  return m_aParts.back();
}

void Package::Remove(std::string_view name) {
  const auto it = m_index.find(std::string(name));
  if (it == m_index.end()) return;
  m_aParts.erase(m_aParts.begin() + static_cast<std::ptrdiff_t>(it->second));
  m_index.clear();
  for (size_t i = 0; i < m_aParts.size(); ++i) m_index.emplace(m_aParts[i].name, i);
}

}  // namespace xlsx
