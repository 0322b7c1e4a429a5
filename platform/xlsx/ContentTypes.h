#pragma once
// The content types part ("[Content_Types].xml"): the type of each part, by its own override
// or by the default for its extension. Reading keeps the part's XML, so that what we never
// touch is written back as it was.

#include <memory>
#include <string>
#include <string_view>

namespace xlsx {

class ContentTypes {
 public:
  static constexpr const char* kPartName = "[Content_Types].xml";

  ContentTypes();
  ~ContentTypes();
  ContentTypes(const ContentTypes&) = delete;
  ContentTypes& operator=(const ContentTypes&) = delete;

  // Fails with error 1004 naming the place for malformed XML.
  void Load(std::string_view xml, const std::string& place);

  // The type of a part: its override, else the default of its extension (ignoring case), else "".
  std::string TypeOf(std::string_view part) const;
  // Gives a part its own type, replacing an override it has.
  void SetOverride(std::string_view part, std::string_view type);
  void RemoveOverride(std::string_view part);

  std::string Save() const;

 private:
  struct Dom;
  std::unique_ptr<Dom> m_pDom;
};

}  // namespace xlsx
