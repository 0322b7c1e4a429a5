#pragma once
// A relationships part (".rels"): which part a part refers to, by id and by type. Reading keeps
// the part's XML, so that a relationship we never touch is written back as it was.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace xlsx {

struct Relationship {
  std::string id;
  std::string type;
  std::string part;  // the target resolved to a part name; empty for an external target
};

class Relationships {
 public:
  Relationships();
  ~Relationships();
  Relationships(const Relationships&) = delete;
  Relationships& operator=(const Relationships&) = delete;

  // Reads the relationships of the part `source` ("" for the package). Fails with error 1004
  // naming the place for malformed XML or an id given twice.
  void Load(std::string_view xml, const std::string& place, std::string source);
  // No relationships yet, for a part that has no relationships part.
  void CreateEmpty(std::string source);

  const std::vector<Relationship>& All() const { return m_aAll; }
  // The relationship with that id, or nullptr.
  const Relationship* ById(std::string_view id) const;
  // The first relationship whose type ends with `tail` ("/styles"), or nullptr.
  const Relationship* ByTypeEnding(std::string_view tail) const;
  // The id of the relationship of that type to that part, added (as the first free "rIdN")
  // when there is none.
  std::string Ensure(std::string_view type, std::string_view part);
  // Removes every relationship to that part within the package.
  void RemoveTo(std::string_view part);

  // The part's text.
  std::string Save() const;

 private:
  void Index();

  struct Dom;
  std::unique_ptr<Dom> m_pDom;
  std::string m_sSource;
  std::vector<Relationship> m_aAll;
  std::unordered_map<std::string, size_t> m_byId;
};

}  // namespace xlsx
