#pragma once
// A version object: the file name of a component and its major, minor and revision numbers,
// as given to it, and the version text made of them.

#include <cstdint>
#include <string>

namespace common {

class Version {
 public:
  Version() = default;
  Version(std::string fileName, int32_t major, int32_t minor, int32_t revision)
      : m_sFileName(std::move(fileName)), m_lMajor(major), m_lMinor(minor), m_lRevision(revision) {}

  const std::string& FileName() const { return m_sFileName; }
  void FileName(std::string value) { m_sFileName = std::move(value); }
  int32_t Major() const { return m_lMajor; }
  void Major(int32_t value) { m_lMajor = value; }
  int32_t Minor() const { return m_lMinor; }
  void Minor(int32_t value) { m_lMinor = value; }
  int32_t Revision() const { return m_lRevision; }
  void Revision(int32_t value) { m_lRevision = value; }

  // "1.0.7"
  std::string Number() const;
  // "OrvData: 1.0.7": the file name, ": " and the number.
  std::string VersionText() const;

 private:
  std::string m_sFileName;
  int32_t m_lMajor = 0;
  int32_t m_lMinor = 0;
  int32_t m_lRevision = 0;
};

}  // namespace common
