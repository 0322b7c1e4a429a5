#include "platform/xlsx/Document.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>

#include "platform/base/Calendar.h"
#include "platform/xlsx/FileError.h"
#include "platform/xlsx/PugiParts.h"
#include "platform/xlsx/XmlText.h"
#include "platform/xlsx/ZipArchive.h"

namespace xlsx {

using detail::Attr;
using detail::Child;
using detail::LocalName;

namespace {

constexpr const char* kContentTypesPart = "[Content_Types].xml";
constexpr const char* kRootRelsPart = "_rels/.rels";
constexpr const char* kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr const char* kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kCustomFmtId = "{D5CDD505-2E9C-101B-9397-08002B2CF9AE}";

constexpr const char* kTypeWorksheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kTypeSharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* kTypeStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";
constexpr const char* kTypeCustom = "application/vnd.openxmlformats-officedocument.custom-properties+xml";

constexpr const char* kNewContentTypes =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Override PartName=\"/xl/workbook.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
    "<Override PartName=\"/xl/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
    "</Types>";
constexpr const char* kNewRootRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"xl/workbook.xml\"/></Relationships>";
constexpr const char* kNewWorkbook =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
    "<bookViews><workbookView activeTab=\"0\"/></bookViews><sheets/></workbook>";
constexpr const char* kNewWorkbookRels =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
    "Target=\"styles.xml\"/></Relationships>";

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string PercentDecode(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const std::string hex(text.substr(i + 1, 2));
      char* end = nullptr;
      const long v = std::strtol(hex.c_str(), &end, 16);
      if (end == hex.c_str() + 2) {
        out += static_cast<char>(v);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// The part a relationship target names, seen from the part that holds the relationship.
std::string ResolveTarget(std::string_view sourcePart, std::string_view target) {
  std::string joined;
  if (!target.empty() && target.front() == '/') {
    joined = PercentDecode(target.substr(1));
  } else {
    const size_t slash = sourcePart.rfind('/');
    joined = (slash == std::string_view::npos ? std::string() : std::string(sourcePart.substr(0, slash + 1))) +
             PercentDecode(target);
  }
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= joined.size()) {
    size_t end = joined.find('/', start);
    if (end == std::string::npos) end = joined.size();
    const std::string segment = joined.substr(start, end - start);
    if (segment == "..") {
      if (!segments.empty()) segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string out;
  for (const std::string& s : segments) out += (out.empty() ? "" : "/") + s;
  return out;
}

std::string RelsPartOf(std::string_view part) {
  const size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash + 1)) + "_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

// The target of a part as a relationship from `sourcePart` writes it.
std::string RelativeTarget(std::string_view sourcePart, std::string_view part) {
  const size_t slash = sourcePart.rfind('/');
  const std::string dir = slash == std::string_view::npos ? "" : std::string(sourcePart.substr(0, slash + 1));
  if (!dir.empty() && part.substr(0, dir.size()) == dir) return std::string(part.substr(dir.size()));
  return "/" + std::string(part);
}

struct Relationship {
  std::string id;
  std::string type;
  std::string part;  // resolved; empty for an external target
};

std::vector<Relationship> ReadRelationships(const pugi::xml_document& doc, std::string_view sourcePart) {
  std::vector<Relationship> out;
  for (pugi::xml_node r = doc.document_element().first_child(); r; r = r.next_sibling()) {
    if (LocalName(r) != "Relationship") continue;
    Relationship rel;
    rel.id = Attr(r, "Id").as_string();
    rel.type = Attr(r, "Type").as_string();
    if (std::string_view(Attr(r, "TargetMode").as_string()) != "External") {
      rel.part = ResolveTarget(sourcePart, Attr(r, "Target").as_string());
    }
    out.push_back(std::move(rel));
  }
  return out;
}

const Relationship* FindByType(const std::vector<Relationship>& rels, std::string_view tail) {
  for (const Relationship& r : rels) {
    if (EndsWith(r.type, tail)) return &r;
  }
  return nullptr;
}

// Adds a relationship unless one of that type to that part exists; returns its id.
std::string EnsureRelationship(pugi::xml_document& doc, std::string_view sourcePart, std::string_view type,
                               std::string_view part) {
  pugi::xml_node root = doc.document_element();
  std::set<std::string> ids;
  for (pugi::xml_node r = root.first_child(); r; r = r.next_sibling()) {
    if (LocalName(r) != "Relationship") continue;
    ids.insert(Attr(r, "Id").as_string());
    if (Attr(r, "Type").as_string() == type && ResolveTarget(sourcePart, Attr(r, "Target").as_string()) == part) {
      return Attr(r, "Id").as_string();
    }
  }
  int n = 1;
  while (ids.contains("rId" + std::to_string(n))) ++n;
  const std::string id = "rId" + std::to_string(n);
  pugi::xml_node r = root.append_child("Relationship");
  r.append_attribute("Id") = id.c_str();
  r.append_attribute("Type") = std::string(type).c_str();
  r.append_attribute("Target") = RelativeTarget(sourcePart, part).c_str();
  return id;
}

void RemoveRelationshipsTo(pugi::xml_document& doc, std::string_view sourcePart, std::string_view part) {
  pugi::xml_node root = doc.document_element();
  for (pugi::xml_node r = root.first_child(); r;) {
    pugi::xml_node next = r.next_sibling();
    if (LocalName(r) == "Relationship" && std::string_view(Attr(r, "TargetMode").as_string()) != "External" &&
        ResolveTarget(sourcePart, Attr(r, "Target").as_string()) == part) {
      root.remove_child(r);
    }
    r = next;
  }
}

void EnsureOverride(pugi::xml_document& doc, std::string_view part, std::string_view type) {
  pugi::xml_node root = doc.document_element();
  const std::string name = "/" + std::string(part);
  for (pugi::xml_node o = root.first_child(); o; o = o.next_sibling()) {
    if (LocalName(o) == "Override" && name == Attr(o, "PartName").as_string()) {
      Attr(o, "ContentType").set_value(std::string(type).c_str());
      return;
    }
  }
  pugi::xml_node o = root.append_child("Override");
  o.append_attribute("PartName") = name.c_str();
  o.append_attribute("ContentType") = std::string(type).c_str();
}

void RemoveOverride(pugi::xml_document& doc, std::string_view part) {
  pugi::xml_node root = doc.document_element();
  const std::string name = "/" + std::string(part);
  for (pugi::xml_node o = root.first_child(); o;) {
    pugi::xml_node next = o.next_sibling();
    if (LocalName(o) == "Override" && name == Attr(o, "PartName").as_string()) root.remove_child(o);
    o = next;
  }
}

std::string ContentTypeOf(const pugi::xml_document& doc, std::string_view part) {
  const std::string name = "/" + std::string(part);
  std::string byExtension;
  const size_t dot = part.rfind('.');
  const std::string ext = dot == std::string_view::npos ? "" : std::string(part.substr(dot + 1));
  for (pugi::xml_node o = doc.document_element().first_child(); o; o = o.next_sibling()) {
    if (LocalName(o) == "Override" && name == Attr(o, "PartName").as_string())
      return Attr(o, "ContentType").as_string();
    if (LocalName(o) == "Default") {
      std::string e = Attr(o, "Extension").as_string();
      for (char& c : e) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (e == ext) byExtension = Attr(o, "ContentType").as_string();
    }
  }
  return byExtension;
}

std::string FileTimeText(double serial) {
  int64_t days = static_cast<int64_t>(std::floor(serial));
  int64_t seconds = static_cast<int64_t>(std::llround((serial - static_cast<double>(days)) * 86400.0));
  if (seconds >= 86400) {
    seconds -= 86400;
    ++days;
  }
  return base::IsoDateTimeText(base::DayOfSerial(days), static_cast<int32_t>(seconds)) + "Z";
}

std::optional<double> ParseFileTime(std::string_view text) {
  const auto parsed = base::ParseIsoDateTime(text);
  if (!parsed) return std::nullopt;
  return static_cast<double>(base::SerialDay(parsed->day)) + parsed->seconds / 86400.0;
}

}  // namespace

struct Document::Impl {
  struct RawPart {
    std::string name;
    std::string data;
    bool stored = false;
  };
  std::string file;  // for messages
  std::vector<RawPart> parts;
  std::set<std::string> modelled;
  pugi::xml_document contentTypes;
  pugi::xml_document rootRels;
  pugi::xml_document workbook;
  pugi::xml_document workbookRels;
  std::string workbookPart;
  std::string workbookRelsPart;
  std::string sharedStringsPart;
  std::string stylesPart;
  std::string customPart;
  std::string codePart;
  std::string calcChainPart;

  RawPart* Find(std::string_view name) {
    for (RawPart& p : parts) {
      if (p.name == name) return &p;
    }
    return nullptr;
  }
  std::string Place(std::string_view part) const { return file + ", part " + std::string(part); }
  const std::string& Data(std::string_view name) {
    RawPart* p = Find(name);
    if (p == nullptr) throw FileError(file, name, "the part is missing");
    return p->data;
  }
};

Document::Document() : m_pImpl(std::make_unique<Impl>()) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::Open(const std::filesystem::path& file, const Limits& limits) {
  std::unique_ptr<Document> doc(new Document());
  const std::string name = file.string();
  {
    ZipArchive zip(file, limits);
    for (size_t i = 0; i < zip.Entries().size(); ++i) {
      const ZipArchive::Entry& entry = zip.Entries()[i];
      if (entry.name.empty()) continue;
      if (doc->m_pImpl->Find(entry.name)) throw FileError(name, entry.name, "the part is in the package twice");
      doc->m_pImpl->parts.push_back(Impl::RawPart{entry.name, zip.Read(i), entry.stored});
    }
  }
  doc->LoadParts(name);
  return doc;
}

std::unique_ptr<Document> Document::Create() {
  std::unique_ptr<Document> doc(new Document());
  Impl& impl = *doc->m_pImpl;
  impl.parts.push_back(Impl::RawPart{kContentTypesPart, kNewContentTypes, false});
  impl.parts.push_back(Impl::RawPart{kRootRelsPart, kNewRootRels, false});
  impl.parts.push_back(Impl::RawPart{"xl/workbook.xml", kNewWorkbook, false});
  impl.parts.push_back(Impl::RawPart{"xl/_rels/workbook.xml.rels", kNewWorkbookRels, false});
  doc->m_styles.CreateDefault();
  impl.parts.push_back(Impl::RawPart{"xl/styles.xml", doc->m_styles.Save(), false});
  doc->LoadParts("new workbook");
  doc->AddSheet("Sheet1");
  return doc;
}

void Document::LoadParts(const std::string& file) {
  Impl& impl = *m_pImpl;
  impl.file = file;
  if (!impl.Find(kContentTypesPart)) throw FileError(file, kContentTypesPart, "not a workbook: the part is missing");
  detail::LoadDom(impl.contentTypes, impl.Data(kContentTypesPart), impl.Place(kContentTypesPart));
  if (!impl.Find(kRootRelsPart)) throw FileError(file, kRootRelsPart, "not a workbook: the part is missing");
  detail::LoadDom(impl.rootRels, impl.Data(kRootRelsPart), impl.Place(kRootRelsPart));
  impl.modelled = {kContentTypesPart, kRootRelsPart};

  const std::vector<Relationship> rootRels = ReadRelationships(impl.rootRels, "");
  const Relationship* office = FindByType(rootRels, "/officeDocument");
  if (office == nullptr || office->part.empty())
    throw FileError(file, kRootRelsPart, "not a workbook: no main document");
  impl.workbookPart = office->part;
  const std::string mainType = ContentTypeOf(impl.contentTypes, impl.workbookPart);
  if (mainType.find("spreadsheetml") == std::string::npos && mainType.find("ms-excel") == std::string::npos) {
    throw FileError(file, impl.workbookPart, "not a workbook: the main document is of type \"" + mainType + "\"");
  }
  if (const Relationship* custom = FindByType(rootRels, "/custom-properties")) impl.customPart = custom->part;

  if (!impl.Find(impl.workbookPart)) throw FileError(file, impl.workbookPart, "the workbook part is missing");
  detail::LoadDom(impl.workbook, impl.Data(impl.workbookPart), impl.Place(impl.workbookPart));
  impl.modelled.insert(impl.workbookPart);
  const pugi::xml_node wb = impl.workbook.document_element();
  if (LocalName(wb) != "workbook") throw FileError(file, impl.workbookPart, "the root element is not a workbook");

  impl.workbookRelsPart = RelsPartOf(impl.workbookPart);
  std::vector<Relationship> rels;
  if (impl.Find(impl.workbookRelsPart)) {
    detail::LoadDom(impl.workbookRels, impl.Data(impl.workbookRelsPart), impl.Place(impl.workbookRelsPart));
    rels = ReadRelationships(impl.workbookRels, impl.workbookPart);
  } else {
    impl.workbookRels.load_string(
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>");
  }
  impl.modelled.insert(impl.workbookRelsPart);

  const pugi::xml_node pr = Child(wb, "workbookPr");
  const std::string_view date1904 = Attr(pr, "date1904").as_string();
  m_bDate1904 = date1904 == "1" || date1904 == "true";
  m_nActiveTab = Attr(Child(Child(wb, "bookViews"), "workbookView"), "activeTab").as_int(0);

  if (const Relationship* sst = FindByType(rels, "/sharedStrings"); sst && impl.Find(sst->part)) {
    impl.sharedStringsPart = sst->part;
    m_strings.Load(impl.Data(sst->part), impl.Place(sst->part));
    impl.modelled.insert(sst->part);
    impl.Find(sst->part)->data.clear();
    impl.Find(sst->part)->data.shrink_to_fit();
  }
  if (const Relationship* styles = FindByType(rels, "/styles"); styles && impl.Find(styles->part)) {
    impl.stylesPart = styles->part;
    m_styles.Load(impl.Data(styles->part), impl.Place(styles->part));
    impl.modelled.insert(styles->part);
  } else {
    m_styles.CreateDefault();
  }
  if (const Relationship* vba = FindByType(rels, "/vbaProject"); vba || impl.Find("xl/vbaProject.bin")) {
    m_bBinaryCode = true;
  }
  if (const Relationship* code = FindByType(rels, CodeProject::kRelationshipType); code && impl.Find(code->part)) {
    impl.codePart = code->part;
    m_code.Load(impl.Data(code->part), impl.Place(code->part));
    impl.modelled.insert(code->part);
  }
  if (const Relationship* chain = FindByType(rels, "/calcChain")) impl.calcChainPart = chain->part;

  // Sheets, in workbook order.
  for (pugi::xml_node s = Child(wb, "sheets").first_child(); s; s = s.next_sibling()) {
    if (LocalName(s) != "sheet") continue;
    auto sheet = std::make_unique<Sheet>();
    sheet->name = Attr(s, "name").as_string();
    sheet->sheetId = Attr(s, "sheetId").as_uint(0);
    sheet->state = Attr(s, "state").as_string();
    sheet->relId = Attr(s, "id").as_string();
    if (sheet->name.empty()) throw FileError(file, impl.workbookPart, "a sheet without a name");
    const Relationship* rel = nullptr;
    for (const Relationship& r : rels) {
      if (r.id == sheet->relId) rel = &r;
    }
    if (rel == nullptr) {
      throw FileError(file, impl.workbookPart, "the sheet \"" + sheet->name + "\" has no relationship " + sheet->relId);
    }
    sheet->partName = rel->part;
    if (!impl.Find(rel->part)) {
      throw FileError(file, rel->part, "the part of the sheet \"" + sheet->name + "\" is missing");
    }
    if (EndsWith(rel->type, "/worksheet")) {
      Impl::RawPart* part = impl.Find(rel->part);
      sheet->Load(part->data, impl.Place(rel->part), m_strings);
      part->data.clear();
      part->data.shrink_to_fit();
      impl.modelled.insert(rel->part);
    } else {
      sheet->isChart = true;  // chart, dialog or macro sheet: kept as it is
    }
    m_aSheets.push_back(std::move(sheet));
  }

  for (pugi::xml_node n = Child(wb, "definedNames").first_child(); n; n = n.next_sibling()) {
    if (LocalName(n) != "definedName") continue;
    DefinedName name;
    for (pugi::xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
      const std::string_view an = a.name();
      if (an == "name") {
        name.name = a.value();
      } else if (an == "localSheetId") {
        name.localSheet = a.as_int(-1);
        if (name.localSheet < 0 || name.localSheet >= static_cast<int>(m_aSheets.size())) {
          throw FileError(file, impl.workbookPart,
                          "the defined name \"" + std::string(n.attribute("name").value()) +
                              "\" belongs to a sheet that does not exist (" + a.value() + ")");
        }
      } else if (an == "hidden") {
        name.hidden = a.as_bool();
      } else {
        name.otherAttributes += " " + std::string(an) + "=\"" + Escaped(a.value(), true) + "\"";
      }
    }
    name.formula = n.text().get();
    if (name.name.empty()) throw FileError(file, impl.workbookPart, "a defined name without a name");
    m_aNames.push_back(std::move(name));
  }

  if (!impl.customPart.empty() && impl.Find(impl.customPart)) {
    pugi::xml_document custom;
    detail::LoadDom(custom, impl.Data(impl.customPart), impl.Place(impl.customPart));
    impl.modelled.insert(impl.customPart);
    for (pugi::xml_node p = custom.document_element().first_child(); p; p = p.next_sibling()) {
      if (LocalName(p) != "property") continue;
      CustomProperty prop;
      prop.name = Attr(p, "name").as_string();
      prop.linkTarget = Attr(p, "linkTarget").as_string();
      pugi::xml_node value;
      for (pugi::xml_node c = p.first_child(); c && !value; c = c.next_sibling()) {
        if (c.type() == pugi::node_element) value = c;
      }
      const std::string_view kind = LocalName(value);
      const std::string text = value.text().get();
      if (kind == "bool") {
        prop.type = CustomProperty::Type::Boolean;
        prop.boolean = text == "true" || text == "1" || text == "-1";
      } else if (kind == "i1" || kind == "i2" || kind == "i4" || kind == "i8" || kind == "int" || kind == "ui1" ||
                 kind == "ui2" || kind == "ui4" || kind == "ui8" || kind == "uint") {
        prop.type = CustomProperty::Type::Integer;
        prop.number = std::strtod(text.c_str(), nullptr);
      } else if (kind == "r4" || kind == "r8" || kind == "decimal") {
        prop.type = CustomProperty::Type::Float;
        prop.number = std::strtod(text.c_str(), nullptr);
      } else if (kind == "filetime" || kind == "date") {
        prop.type = CustomProperty::Type::Date;
        const auto serial = ParseFileTime(text);
        if (!serial) {
          throw FileError(file, impl.customPart,
                          "the property \"" + prop.name + "\" has a malformed date \"" + text + "\"");
        }
        prop.number = *serial;
      } else {
        prop.type = CustomProperty::Type::Text;
        prop.text = text;
      }
      if (prop.name.empty()) throw FileError(file, impl.customPart, "a property without a name");
      m_aProperties.push_back(std::move(prop));
    }
  }
}

Sheet& Document::AddSheet(std::string name) {
  m_aSheets.push_back(std::make_unique<Sheet>(Sheet::New(std::move(name))));
  return *m_aSheets.back();
}

std::vector<std::string> Document::PartNames() const {
  std::vector<std::string> names;
  for (const auto& p : m_pImpl->parts) names.push_back(p.name);
  return names;
}

std::optional<std::string> Document::RawPart(std::string_view name) const {
  if (m_pImpl->modelled.contains(std::string(name))) return std::nullopt;
  for (const auto& p : m_pImpl->parts) {
    if (p.name == name) return p.data;
  }
  return std::nullopt;
}

void Document::Save(const std::filesystem::path& target) {
  Impl& impl = *m_pImpl;
  std::filesystem::path file = target;
  std::error_code ec;
  // A link is kept: the file it points to is written, also when that file does not exist yet.
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(file, ec); ++hops) {
    const std::filesystem::path to = std::filesystem::read_symlink(file, ec);
    if (ec) break;
    file = to.is_absolute() ? to : file.parent_path() / to;
  }
  const std::string fileName = file.string();
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  if (!std::filesystem::is_directory(folder, ec)) {
    throw FileError(fileName, "", "cannot be written: the folder does not exist", com::vbErr::PathFileAccess);
  }

  std::map<std::string, std::string> generated;
  std::set<std::string> dropped;
  const std::string wbDir = impl.workbookPart.substr(0, impl.workbookPart.rfind('/') + 1);

  // Shared strings: only those still in use.
  std::vector<bool> used(m_strings.Count(), false);
  for (const auto& sheet : m_aSheets) {
    if (!sheet->isChart) sheet->MarkStrings(used);
  }
  std::vector<uint32_t> stringMap;
  const std::string sst = m_strings.Save(used, stringMap);
  bool anyString = false;
  for (bool u : used) anyString = anyString || u;
  if (anyString || !impl.sharedStringsPart.empty()) {
    if (impl.sharedStringsPart.empty()) impl.sharedStringsPart = wbDir + "sharedStrings.xml";
    EnsureRelationship(impl.workbookRels, impl.workbookPart, std::string(kRelBase) + "sharedStrings",
                       impl.sharedStringsPart);
    EnsureOverride(impl.contentTypes, impl.sharedStringsPart, kTypeSharedStrings);
    generated[impl.sharedStringsPart] = sst;
  }

  // Styles.
  if (m_styles.Changed() || impl.stylesPart.empty()) {
    if (impl.stylesPart.empty()) {
      impl.stylesPart = wbDir + "styles.xml";
      EnsureRelationship(impl.workbookRels, impl.workbookPart, std::string(kRelBase) + "styles", impl.stylesPart);
      EnsureOverride(impl.contentTypes, impl.stylesPart, kTypeStyles);
    }
    generated[impl.stylesPart] = m_styles.Save();
  }

  // Sheets: new ones get a part and a relationship; the workbook lists them in order.
  std::set<std::string> partNames;
  for (const auto& p : impl.parts) partNames.insert(p.name);
  uint32_t maxSheetId = 0;
  for (const auto& sheet : m_aSheets) maxSheetId = std::max(maxSheetId, sheet->sheetId);
  pugi::xml_node wb = impl.workbook.document_element();
  std::string relPrefix = "r";
  for (pugi::xml_attribute a = wb.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view an = a.name();
    if (an.starts_with("xmlns:") && std::string_view(a.value()) == kRelNs) relPrefix = std::string(an.substr(6));
  }
  if (!wb.attribute(("xmlns:" + relPrefix).c_str())) wb.append_attribute(("xmlns:" + relPrefix).c_str()) = kRelNs;
  pugi::xml_node sheets = Child(wb, "sheets");
  if (!sheets) {
    pugi::xml_node after = Child(wb, "bookViews");
    if (!after) after = Child(wb, "workbookPr");
    sheets = after ? wb.insert_child_after("sheets", after) : wb.prepend_child("sheets");
  }
  std::map<std::string, pugi::xml_node> byRel;
  for (pugi::xml_node s = sheets.first_child(); s; s = s.next_sibling()) byRel[Attr(s, "id").as_string()] = s;
  pugi::xml_document scratch;
  pugi::xml_node holder = scratch.append_child("holder");
  for (size_t i = 0; i < m_aSheets.size(); ++i) m_aSheets[i]->selected = static_cast<int>(i) == m_nActiveTab;
  for (const auto& sheet : m_aSheets) {
    if (sheet->relId.empty()) {
      int n = 1;
      while (partNames.contains(wbDir + "worksheets/sheet" + std::to_string(n) + ".xml") ||
             generated.contains(wbDir + "worksheets/sheet" + std::to_string(n) + ".xml")) {
        ++n;
      }
      sheet->partName = wbDir + "worksheets/sheet" + std::to_string(n) + ".xml";
      sheet->relId = EnsureRelationship(impl.workbookRels, impl.workbookPart, std::string(kRelBase) + "worksheet",
                                        sheet->partName);
      sheet->sheetId = ++maxSheetId;
      EnsureOverride(impl.contentTypes, sheet->partName, kTypeWorksheet);
      impl.modelled.insert(sheet->partName);
    }
    pugi::xml_node node;
    if (auto it = byRel.find(sheet->relId); it != byRel.end()) {
      node = holder.append_copy(it->second);
    } else {
      node = holder.append_child("sheet");
      node.append_attribute("name");
      node.append_attribute("sheetId") = sheet->sheetId;
      node.append_attribute((relPrefix + ":id").c_str()) = sheet->relId.c_str();
    }
    node.attribute("name").set_value(sheet->name.c_str());
    if (!sheet->state.empty()) {
      if (!node.attribute("state")) node.append_attribute("state");
      node.attribute("state").set_value(sheet->state.c_str());
    } else {
      node.remove_attribute("state");
    }
    if (!sheet->isChart) {
      std::string xml = sheet->Save(stringMap);
      generated[sheet->partName] = std::move(xml);
    }
  }
  while (sheets.first_child()) sheets.remove_child(sheets.first_child());
  for (pugi::xml_node s = holder.first_child(); s; s = s.next_sibling()) sheets.append_copy(s);

  // Defined names, after the elements the schema puts before them.
  wb.remove_child(Child(wb, "definedNames"));
  if (!m_aNames.empty()) {
    pugi::xml_node after = sheets;
    for (const char* n : {"functionGroups", "externalReferences"}) {
      if (pugi::xml_node found = Child(wb, n)) after = found;
    }
    pugi::xml_node names = wb.insert_child_after("definedNames", after);
    for (const DefinedName& n : m_aNames) {
      std::string xml = "<definedName name=\"" + Escaped(n.name, true) + "\"";
      if (n.localSheet >= 0) xml += " localSheetId=\"" + std::to_string(n.localSheet) + "\"";
      if (n.hidden) xml += " hidden=\"1\"";
      xml += n.otherAttributes + ">" + Escaped(n.formula) + "</definedName>";
      pugi::xml_document one;
      one.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
      names.append_copy(one.document_element());
    }
  }
  pugi::xml_node view = Child(Child(wb, "bookViews"), "workbookView");
  if (!view && m_nActiveTab != 0) {
    // The views come before the sheets.
    pugi::xml_node views = Child(wb, "bookViews");
    if (!views) views = wb.insert_child_before("bookViews", sheets);
    view = views.append_child("workbookView");
  }
  if (view) {
    if (!view.attribute("activeTab")) view.append_attribute("activeTab");
    view.attribute("activeTab") = m_nActiveTab;
  }
  generated[impl.workbookPart] = detail::SaveDom(impl.workbook);

  // Custom properties.
  if (!m_aProperties.empty() || !impl.customPart.empty()) {
    if (impl.customPart.empty()) impl.customPart = "docProps/custom.xml";
    EnsureRelationship(impl.rootRels, "", std::string(kRelBase) + "custom-properties", impl.customPart);
    EnsureOverride(impl.contentTypes, impl.customPart, kTypeCustom);
    impl.modelled.insert(impl.customPart);
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Properties xmlns=\"http://schemas.openxmlformats.org/officeDocument/2006/custom-properties\" "
        "xmlns:vt=\"http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes\">";
    int pid = 2;
    for (const CustomProperty& p : m_aProperties) {
      xml += "<property fmtid=\"" + std::string(kCustomFmtId) + "\" pid=\"" + std::to_string(pid++) + "\" name=\"" +
             Escaped(p.name, true) + "\"";
      if (!p.linkTarget.empty()) xml += " linkTarget=\"" + Escaped(p.linkTarget, true) + "\"";
      xml += ">";
      char number[40];
      switch (p.type) {
        case CustomProperty::Type::Boolean:
          xml += p.boolean ? "<vt:bool>true</vt:bool>" : "<vt:bool>false</vt:bool>";
          break;
        case CustomProperty::Type::Text: xml += "<vt:lpwstr>" + Escaped(p.text) + "</vt:lpwstr>"; break;
        case CustomProperty::Type::Integer:
          std::snprintf(number, sizeof number, "%.0f", p.number);
          xml += std::string("<vt:i4>") + number + "</vt:i4>";
          break;
        case CustomProperty::Type::Float:
          std::snprintf(number, sizeof number, "%.17g", p.number);
          xml += std::string("<vt:r8>") + number + "</vt:r8>";
          break;
        case CustomProperty::Type::Date: xml += "<vt:filetime>" + FileTimeText(p.number) + "</vt:filetime>"; break;
      }
      xml += "</property>";
    }
    xml += "</Properties>";
    generated[impl.customPart] = std::move(xml);
  }

  // Our code project.
  if (m_code.HasContent()) {
    if (impl.codePart.empty()) impl.codePart = CodeProject::kPartName;
    EnsureRelationship(impl.workbookRels, impl.workbookPart, CodeProject::kRelationshipType, impl.codePart);
    EnsureOverride(impl.contentTypes, impl.codePart, CodeProject::kContentType);
    impl.modelled.insert(impl.codePart);
    generated[impl.codePart] = m_code.Save();
  } else if (!impl.codePart.empty()) {
    RemoveRelationshipsTo(impl.workbookRels, impl.workbookPart, impl.codePart);
    RemoveOverride(impl.contentTypes, impl.codePart);
    dropped.insert(impl.codePart);
  }

  // A calculation chain that names formulas which are gone makes spreadsheets repair the file.
  bool droppedFormulas = false;
  for (const auto& sheet : m_aSheets) droppedFormulas = droppedFormulas || sheet->DroppedFormulas();
  if (droppedFormulas && !impl.calcChainPart.empty()) {
    RemoveRelationshipsTo(impl.workbookRels, impl.workbookPart, impl.calcChainPart);
    RemoveOverride(impl.contentTypes, impl.calcChainPart);
    dropped.insert(impl.calcChainPart);
  }

  generated[impl.workbookRelsPart] = detail::SaveDom(impl.workbookRels);
  generated[kRootRelsPart] = detail::SaveDom(impl.rootRels);
  generated[kContentTypesPart] = detail::SaveDom(impl.contentTypes);

  // The temporary file beside the target.
  std::string temp = (folder / ("." + file.filename().string() + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0)
    throw FileError(fileName, "", "cannot be written: no temporary file in its folder", com::vbErr::PathFileAccess);
  ::close(fd);
  try {
    ZipWriter writer(temp);
    writer.Add(kContentTypesPart, generated[kContentTypesPart]);
    std::set<std::string> written = {kContentTypesPart};
    for (const auto& part : impl.parts) {
      if (written.contains(part.name) || dropped.contains(part.name)) continue;
      if (auto it = generated.find(part.name); it != generated.end()) {
        writer.Add(part.name, std::move(it->second));
      } else if (impl.modelled.contains(part.name)) {
        continue;  // a modelled part with nothing to write (a chart sheet's part is not modelled)
      } else {
        writer.Add(part.name, part.data, part.stored);
      }
      written.insert(part.name);
    }
    for (auto& [name, data] : generated) {
      if (!written.contains(name) && !data.empty()) {
        writer.Add(name, std::move(data));
        written.insert(name);
      }
    }
    writer.Commit();
    struct stat info {};
    mode_t mode = 0;
    if (::stat(fileName.c_str(), &info) == 0) {
      mode = info.st_mode & 07777;
    } else {
      const mode_t mask = ::umask(0);
      ::umask(mask);
      mode = 0666 & ~mask;
    }
    ::chmod(temp.c_str(), mode);
    std::filesystem::rename(temp, file);
    // The package now holds the new parts; drop the ones that went away.
    for (const std::string& name : written) {
      if (!impl.Find(name)) impl.parts.push_back(Impl::RawPart{name, "", false});
    }
    std::erase_if(impl.parts, [&](const Impl::RawPart& p) { return dropped.contains(p.name); });
    if (dropped.contains(impl.calcChainPart)) impl.calcChainPart.clear();
    if (dropped.contains(impl.codePart)) impl.codePart.clear();
    impl.file = fileName;
  } catch (const com::Error&) {
    std::filesystem::remove(temp, ec);
    throw;
  } catch (const std::exception& e) {
    std::filesystem::remove(temp, ec);
    throw FileError(fileName, "", std::string("cannot be written: ") + e.what(), com::vbErr::PathFileAccess);
  }
}

}  // namespace xlsx
