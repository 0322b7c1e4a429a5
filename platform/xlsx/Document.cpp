/*
 * Loads a workbook package into an editable model and writes it back, reusing the bytes of parts
 * that did not change. Open, FromBytes and Create fill the package and run Load, which follows the
 * relationships from the root to the workbook and on to its parts. A save passes one Output
 * through Compose, Zip, TakeWritten and Saved, in that order: Compose decides which parts are made
 * anew, Zip takes the rest from the package, and Saved brings package and model in line with the
 * result. When saving to a file, the file is replaced just before Saved.
 */
#include "platform/xlsx/Document.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/xlsx/AtomicFile.h"
#include "platform/xlsx/ContentTypes.h"
#include "platform/xlsx/CustomPropertiesPart.h"
#include "platform/xlsx/FileError.h"
#include "platform/xlsx/Package.h"
#include "platform/xlsx/PartPath.h"
#include "platform/xlsx/Relationships.h"
#include "platform/xlsx/Utf8.h"
#include "platform/xlsx/WorkbookPart.h"
#include "platform/xlsx/ZipArchive.h"

namespace xlsx {
namespace {

constexpr const char* kRootRelsPart = "_rels/.rels";
// New parts get their relationship type from this prefix and a last word, such as "worksheet";
// reading looks only at the ending.
constexpr const char* kRelBase = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr const char* kTypeWorksheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
constexpr const char* kTypeSharedStrings =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
constexpr const char* kTypeStyles = "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml";

// The texts for a new workbook refer to one another: the part names here and in the relationships
// below must match those under which Create stores the parts.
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
// The sheet list is empty on purpose, as Create adds the first sheet to the model after loading.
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

}  // namespace

struct Document::Impl {
  std::string file;  // for messages
  Package package;
  // The parts that the model reads or writes itself. RawPart refuses them, and KeepAsTheFileHolds
  // goes by this set when it chooses which form of a part's bytes to keep.
  std::unordered_set<std::string> modelled;
  // The text each small modelled part would be written with right after it was read (or last
  // saved): a part whose text is still that is written back with the bytes the file holds, so
  // that a part we did not change stays exactly as its writer made it.
  std::unordered_map<std::string, std::string> asRead;
  ContentTypes contentTypes;
  Relationships rootRels;
  WorkbookPart workbook;
  Relationships workbookRels;
  std::string workbookPart;
  std::string workbookRelsPart;
  // An empty name here or below means that the book has no such part. Composing names the strings,
  // styles, properties and code once they need a part; a calculation chain is never made.
  std::string sharedStringsPart;
  std::string stylesPart;
  std::string customPart;
  std::string codePart;
  std::string calcChainPart;

  std::vector<std::unique_ptr<Sheet>> sheets;
  SharedStrings strings;
  Styles styles;
  std::vector<DefinedName> names;
  std::vector<CustomProperty> properties;
  CodeProject code;
  // Set while reading, and only reported: the binary project itself is not parsed but carried
  // along in the package.
  bool binaryCode = false;
  bool date1904 = false;
  int activeTab = 0;

  std::string Place(std::string_view part) const { return file + ", part " + std::string(part); }
  // The bytes of a part the workbook reads, which must be UTF-8 text.
  const std::string& Text(std::string_view part) const {
    // The result refers to the package's own bytes, which is why LoadStrings and LoadSheet release
    // a part only after parsing it.
    const Package::Part* p = package.Find(part);
    if (p == nullptr) throw FileError(file, part, "the part is missing");
    if (const auto bad = FirstInvalidUtf8(p->data)) {
      throw FileError(file, part, "the text is not valid UTF-8 (at byte " + std::to_string(*bad) + ")");
    }
    return p->data;
  }

  void Load();
  void LoadPackage();
  void LoadWorkbook();
  void LoadWorkbookRelationships();
  void LoadStrings();
  void LoadStyles();
  void LoadCode();
  void LoadSheets();
  std::unique_ptr<Sheet> LoadSheet(const SheetEntry& entry, std::unordered_set<std::string>& parts);
  void LoadProperties();
  void RememberAsRead();
  void KeepAsTheFileHolds();

  // What a save writes: the parts composed anew, and the parts it leaves out.
  struct Output {
    // Finished texts by part name, for everything except worksheets.
    std::map<std::string, std::string> composed;
    // The sheets composed as they are compressed, by part; then their parts as written.
    std::map<std::string, const Sheet*> streamed;
    std::vector<Package::Part> written;
    // Parts to leave out of the package, whose relationship and content type have already been
    // removed.
    std::unordered_set<std::string> dropped;
    // By index in the pool as read: whether a worksheet still uses the text.
    std::vector<bool> usedStrings;
    // By index in the pool as read: the text's index in the saved pool. Each index maps to itself
    // unless the pool is written anew.
    std::vector<uint32_t> stringMap;
    // Tells Saved that the pool was written anew, so that the model's pool has to take over the
    // new numbering.
    bool stringsSaved = false;
  };
  Output Compose();
  void ComposeSmallPart(Output& out, const std::string& part, std::string text);
  void ComposeStrings(Output& out);
  void ComposeStyles(Output& out);
  void ComposeSheets(Output& out);
  std::string NewSheetPart(const Output& out) const;
  void ComposeProperties(Output& out);
  void ComposeCode(Output& out);
  void DropStaleCalculationChain(Output& out);
  std::string Zip(const Output& out) const;
  void TakeWritten(Output& out, std::string_view bytes) const;
  void Saved(Output& out);
};

Document::Document() : m_pImpl(std::make_unique<Impl>()) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::Open(const std::filesystem::path& file, const Limits& limits) {
  std::unique_ptr<Document> doc(new Document());
  // The name is set before anything is read, because the error messages of the following steps
  // contain it.
  doc->m_pImpl->file = file.string();
  doc->m_pImpl->package = Package::Read(ZipArchive(file, limits), doc->m_pImpl->file);
  doc->m_pImpl->Load();
  return doc;
}

std::unique_ptr<Document> Document::FromBytes(std::string_view bytes, std::string name, const Limits& limits) {
  std::unique_ptr<Document> doc(new Document());
  // The name is moved away here, so the next line has to use the stored copy.
  doc->m_pImpl->file = std::move(name);
  doc->m_pImpl->package = Package::Read(ZipArchive(bytes, doc->m_pImpl->file, limits), doc->m_pImpl->file);
  doc->m_pImpl->Load();
  return doc;
}

std::unique_ptr<Document> Document::Create() {
  std::unique_ptr<Document> doc(new Document());
  Impl& impl = *doc->m_pImpl;
  impl.file = "new workbook";
  impl.package.Put(ContentTypes::kPartName, kNewContentTypes);
  impl.package.Put(kRootRelsPart, kNewRootRels);
  impl.package.Put("xl/workbook.xml", kNewWorkbook);
  impl.package.Put("xl/_rels/workbook.xml.rels", kNewWorkbookRels);
  // The default styles are stored as a part, so that Load finds them through the relationship as
  // it would in a file.
  Styles styles;
  styles.CreateDefault();
  impl.package.Put("xl/styles.xml", styles.Save());
  // A new book goes through the same reading as a file, so that part names and remembered texts
  // are set up in one place.
  impl.Load();
  doc->AddSheet("Sheet1");
  return doc;
}

// Reading, one step per part, each part found through the relationships of the one before.
void Document::Impl::Load() {
  LoadPackage();
  LoadWorkbook();
  LoadWorkbookRelationships();
  LoadStrings();
  LoadStyles();
  LoadCode();
  LoadSheets();
  // The names come after the sheets because the workbook part is given the sheet count to read
  // them.
  names = workbook.Names(sheets.size());
  LoadProperties();
  // Needs the finished model, since it composes each small part from it. The step after it needs
  // the complete set of modelled parts.
  RememberAsRead();
  KeepAsTheFileHolds();
}

// A part the model has read is written back, when unchanged, from its bytes as the file holds
// them: its inflated text is of no more use. A part the workbook carries without reading it
// keeps its inflated bytes (RawPart hands them out) and not a second, compressed copy.
void Document::Impl::KeepAsTheFileHolds() {
  for (const Package::Part& part : package.Parts()) {
    if (modelled.contains(part.name)) {
      package.Release(part.name);
    } else {
      package.DropDeflated(part.name);
    }
  }
}

void Document::Impl::LoadPackage() {
  if (!package.Find(ContentTypes::kPartName)) {
    throw FileError(file, ContentTypes::kPartName, "not a workbook: the part is missing");
  }
  contentTypes.Load(Text(ContentTypes::kPartName), Place(ContentTypes::kPartName));
  if (!package.Find(kRootRelsPart)) throw FileError(file, kRootRelsPart, "not a workbook: the part is missing");
  rootRels.Load(Text(kRootRelsPart), Place(kRootRelsPart), "");
  modelled = {ContentTypes::kPartName, kRootRelsPart};
  const Relationship* office = rootRels.ByTypeEnding("/officeDocument");
  // A relationship that leads to no part in the package is refused like a missing one.
  if (office == nullptr || office->part.empty()) {
    throw FileError(file, kRootRelsPart, "not a workbook: no main document");
  }
  workbookPart = office->part;
  const std::string mainType = contentTypes.TypeOf(workbookPart);
  // Only a fragment of the type is looked for, so that related kinds pass too: a macro-enabled
  // book has a type with "ms-excel" in it and no "spreadsheetml".
  if (mainType.find("spreadsheetml") == std::string::npos && mainType.find("ms-excel") == std::string::npos) {
    throw FileError(file, workbookPart, "not a workbook: the main document is of type \"" + mainType + "\"");
  }
  if (const Relationship* custom = rootRels.ByTypeEnding("/custom-properties")) customPart = custom->part;
}

void Document::Impl::LoadWorkbook() {
  // The main part goes by its relationship, so it need not be called "xl/workbook.xml".
  if (!package.Find(workbookPart)) throw FileError(file, workbookPart, "the workbook part is missing");
  workbook.Load(Text(workbookPart), Place(workbookPart));
  modelled.insert(workbookPart);
  date1904 = workbook.Date1904();
  activeTab = workbook.ActiveTab();
}

void Document::Impl::LoadWorkbookRelationships() {
  // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels".
  workbookRelsPart = PartPath::RelationshipsOf(workbookPart);
  if (package.Find(workbookRelsPart)) {
    workbookRels.Load(Text(workbookRelsPart), Place(workbookRelsPart), workbookPart);
  } else {
    // A missing part is no error in itself, but a sheet listed in the workbook then fails in
    // LoadSheet for want of its relationship.
    workbookRels.CreateEmpty(workbookPart);
  }
  // Entered even if the file has no such part, because the next save writes one.
  modelled.insert(workbookRelsPart);
  // Either sign is enough: the relationship, or a part under the usual name.
  if (workbookRels.ByTypeEnding("/vbaProject") || package.Find("xl/vbaProject.bin")) binaryCode = true;
  if (const Relationship* chain = workbookRels.ByTypeEnding("/calcChain")) calcChainPart = chain->part;
}

void Document::Impl::LoadStrings() {
  const Relationship* sst = workbookRels.ByTypeEnding("/sharedStrings");
  // A book without a pool is accepted. The part name then stays empty, and ComposeStrings chooses
  // one when the first text is saved.
  if (sst == nullptr || !package.Find(sst->part)) return;
  sharedStringsPart = sst->part;
  // The pool has to be filled before LoadSheets, which hands it to every worksheet it reads.
  strings.Load(Text(sst->part), Place(sst->part));
  modelled.insert(sst->part);
  package.Release(sst->part);
}

void Document::Impl::LoadStyles() {
  const Relationship* rel = workbookRels.ByTypeEnding("/styles");
  if (rel == nullptr || !package.Find(rel->part)) {
    // The part name stays empty, which tells ComposeStyles to create the part and its
    // relationship.
    styles.CreateDefault();
    return;
  }
  stylesPart = rel->part;
  styles.Load(Text(rel->part), Place(rel->part));
  modelled.insert(rel->part);
}

void Document::Impl::LoadCode() {
  const Relationship* rel = workbookRels.ByTypeEnding(CodeProject::kRelationshipType);
  if (rel == nullptr || !package.Find(rel->part)) return;
  codePart = rel->part;
  code.Load(Text(rel->part), Place(rel->part));
  modelled.insert(rel->part);
}

void Document::Impl::LoadSheets() {
  // Collects the parts already taken, so that LoadSheet can refuse a second sheet on the same one.
  std::unordered_set<std::string> parts;
  for (const SheetEntry& entry : workbook.Sheets()) sheets.push_back(LoadSheet(entry, parts));
  // The file may name a tab that does not exist; the first sheet then takes its place. With no
  // sheets at all even 0 is out of range, so ActiveWorksheet checks again.
  if (activeTab < 0 || activeTab >= static_cast<int>(sheets.size())) activeTab = 0;
  // Follows the correction above: with three sheets and a stored tab of 7, it is the first sheet
  // that is reported as selected.
  for (size_t i = 0; i < sheets.size(); ++i) sheets[i]->SelectedAsRead(static_cast<int>(i) == activeTab);
}

std::unique_ptr<Sheet> Document::Impl::LoadSheet(const SheetEntry& entry, std::unordered_set<std::string>& parts) {
  auto sheet = std::make_unique<Sheet>();
  sheet->name = entry.name;
  sheet->sheetId = entry.sheetId;
  sheet->state = entry.state;
  sheet->relId = entry.relId;
  // The workbook part knows a sheet's name, id and state; where its cells are is known only to the
  // relationship with this id.
  const Relationship* rel = workbookRels.ById(entry.relId);
  if (rel == nullptr) {
    throw FileError(file, workbookPart, "the sheet \"" + entry.name + "\" has no relationship " + entry.relId);
  }
  sheet->partName = rel->part;
  if (!package.Find(rel->part)) {
    throw FileError(file, rel->part, "the part of the sheet \"" + entry.name + "\" is missing");
  }
  // Two sheets on one part would be saved over one another.
  if (!parts.insert(rel->part).second) {
    throw FileError(file, workbookPart, "the sheet \"" + entry.name + "\" shares its part with another sheet");
  }
  // The relationship's type decides, not the part's name. Other sheets are not entered as
  // modelled, so RawPart can hand out their parts.
  if (rel->type.ends_with("/worksheet")) {
    sheet->Load(Text(rel->part), Place(rel->part), strings);
    modelled.insert(rel->part);
    package.Release(rel->part);  // before the next sheet is inflated
  } else {
    sheet->isChart = true;  // chart, dialog or macro sheet: kept as it is
  }
  return sheet;
}

void Document::Impl::LoadProperties() {
  if (customPart.empty() || !package.Find(customPart)) return;
  properties = CustomPropertiesPart::Load(Text(customPart), Place(customPart));
  modelled.insert(customPart);
}

void Document::Impl::RememberAsRead() {
  asRead.clear();
  // These are the model's own texts and not the file's, so a difference in the writer's formatting
  // alone does not count as a change.
  asRead[ContentTypes::kPartName] = contentTypes.Save();
  asRead[kRootRelsPart] = rootRels.Save();
  asRead[workbookRelsPart] = workbookRels.Save();
  // Worksheets and the string pool have no entry here, as sheets report their changes through
  // Changed().
  asRead[workbookPart] = workbook.Compose(sheets, names, activeTab);
  // Default styles made for a book without a styles part have no name yet and so no entry, which
  // makes the first save write them.
  if (!stylesPart.empty()) asRead[stylesPart] = styles.Save();
  if (!customPart.empty() && package.Find(customPart)) asRead[customPart] = CustomPropertiesPart::Save(properties);
  if (!codePart.empty()) asRead[codePart] = code.Save();
}

// Writing, one step per part. A small part is composed and compared with its text as read;
// worksheets and the string pool are composed only when a cell changed.
Document::Impl::Output Document::Impl::Compose() {
  Output out;
  for (size_t i = 0; i < sheets.size(); ++i) sheets[i]->selected = static_cast<int>(i) == activeTab;
  // The strings come first, because ComposeSheets compares each sheet with the new numbering of
  // the pool.
  ComposeStrings(out);
  ComposeStyles(out);
  ComposeSheets(out);
  // Comes after ComposeSheets, which gives new sheets the relationship and sheet id that the
  // workbook part lists.
  ComposeSmallPart(out, workbookPart, workbook.Compose(sheets, names, activeTab));
  ComposeProperties(out);
  ComposeCode(out);
  DropStaleCalculationChain(out);
  // The relationships and content types come last, since the steps above add and remove entries in
  // them; composed earlier, they would miss a new sheet.
  ComposeSmallPart(out, workbookRelsPart, workbookRels.Save());
  ComposeSmallPart(out, kRootRelsPart, rootRels.Save());
  ComposeSmallPart(out, ContentTypes::kPartName, contentTypes.Save());
  return out;
}

void Document::Impl::ComposeSmallPart(Output& out, const std::string& part, std::string text) {
  const auto read = asRead.find(part);
  // An equal text is not enough, as the part must also exist: the relationships of a book that
  // came without that part are remembered but still have to be written.
  if (read != asRead.end() && read->second == text && package.Find(part)) return;
  out.composed[part] = std::move(text);
}

// The pool holds only the texts still in use. It is written anew only with a changed sheet, as
// the parts of the other sheets number their texts as the pool read does.
void Document::Impl::ComposeStrings(Output& out) {
  bool anyChanged = false;
  for (const auto& sheet : sheets) anyChanged = anyChanged || (!sheet->isChart && sheet->Changed());
  out.usedStrings.assign(strings.Count(), false);
  // Unchanged sheets mark their texts too, or a pool written anew would lose the texts they show.
  for (const auto& sheet : sheets) {
    if (!sheet->isChart) sheet->MarkStrings(out.usedStrings);
  }
  out.stringMap.resize(strings.Count());
  // Starts with every text at its old index, which is also the final map when the pool is not
  // written. KeepsStringIndexes then finds nothing renumbered.
  for (uint32_t i = 0; i < out.stringMap.size(); ++i) out.stringMap[i] = i;
  if (!anyChanged) return;
  // Leaving out unused texts moves others: when text 1 of three is no longer used, only two remain
  // and text 2 cannot keep its index.
  const std::string text = strings.Save(out.usedStrings, out.stringMap);
  bool anyString = false;
  for (const bool used : out.usedStrings) anyString = anyString || used;
  // A book without texts gets no pool part, but one that already has the part keeps it, even with
  // no text left.
  if (!anyString && sharedStringsPart.empty()) return;
  if (sharedStringsPart.empty()) sharedStringsPart = PartPath::FolderOf(workbookPart) + "sharedStrings.xml";
  workbookRels.Ensure(std::string(kRelBase) + "sharedStrings", sharedStringsPart);
  contentTypes.SetOverride(sharedStringsPart, kTypeSharedStrings);
  modelled.insert(sharedStringsPart);
  out.composed[sharedStringsPart] = text;
  out.stringsSaved = true;
}

void Document::Impl::ComposeStyles(Output& out) {
  if (stylesPart.empty()) {
    stylesPart = PartPath::FolderOf(workbookPart) + "styles.xml";
    workbookRels.Ensure(std::string(kRelBase) + "styles", stylesPart);
    contentTypes.SetOverride(stylesPart, kTypeStyles);
    modelled.insert(stylesPart);
  }
  // A part named just above has no remembered text, so it is written.
  ComposeSmallPart(out, stylesPart, styles.Save());
}

// The first free "worksheets/sheetN.xml" beside the workbook part.
std::string Document::Impl::NewSheetPart(const Output& out) const {
  const std::string folder = PartPath::FolderOf(workbookPart) + "worksheets/sheet";
  for (int n = 1;; ++n) {
    std::string name = folder + std::to_string(n) + ".xml";
    // The streamed sheets count as well, because new sheets of this save are not in the package
    // yet. With sheet1 and sheet3 present, two new sheets become sheet2 and sheet4.
    if (!package.Find(name) && !out.composed.contains(name) && !out.streamed.contains(name)) return name;
  }
}

// New sheets get a part and a relationship; a sheet is written anew when it changed, or when
// the pool renumbers a text it holds.
void Document::Impl::ComposeSheets(Output& out) {
  uint32_t maxSheetId = 0;
  // New ids go on from the highest one in use: beside sheets 1 and 5, a new sheet gets 6, and the
  // gap is not filled.
  for (const auto& sheet : sheets) maxSheetId = std::max(maxSheetId, sheet->sheetId);
  for (const auto& sheet : sheets) {
    // An empty relationship id marks a sheet that has never been given a part. It is filled here,
    // so a later save does not do this again.
    if (sheet->relId.empty()) {
      sheet->partName = NewSheetPart(out);
      sheet->relId = workbookRels.Ensure(std::string(kRelBase) + "worksheet", sheet->partName);
      sheet->sheetId = ++maxSheetId;
      contentTypes.SetOverride(sheet->partName, kTypeWorksheet);
      modelled.insert(sheet->partName);
    }
    if (sheet->isChart) continue;
    // The last test catches a sheet that has a part name but no part in the package: a new one, or
    // one whose earlier save failed after this step.
    if (sheet->Changed() || !sheet->KeepsStringIndexes(out.stringMap) || !package.Find(sheet->partName)) {
      // The bytes of a changed sheet are of no more use: let them go before the new text is made.
      Package::Part* part = package.Find(sheet->partName);
      // Swapping with an empty string gives the memory back, which clearing need not do. A sheet
      // streamed for another reason keeps its bytes, as a later save may write them unchanged if
      // this one fails.
      if (part != nullptr && sheet->Changed()) std::string().swap(part->data);
      out.streamed[sheet->partName] = sheet.get();
    }
  }
}

void Document::Impl::ComposeProperties(Output& out) {
  // Once the book has this part it stays, even when the last property has been removed.
  if (properties.empty() && customPart.empty()) return;
  if (customPart.empty()) customPart = CustomPropertiesPart::kPartName;
  rootRels.Ensure(CustomPropertiesPart::kRelationshipType, customPart);
  contentTypes.SetOverride(customPart, CustomPropertiesPart::kContentType);
  modelled.insert(customPart);
  ComposeSmallPart(out, customPart, CustomPropertiesPart::Save(properties));
}

void Document::Impl::ComposeCode(Output& out) {
  if (code.HasContent()) {
    if (codePart.empty()) codePart = CodeProject::kPartName;
    workbookRels.Ensure(CodeProject::kRelationshipType, codePart);
    contentTypes.SetOverride(codePart, CodeProject::kContentType);
    modelled.insert(codePart);
    ComposeSmallPart(out, codePart, code.Save());
  } else if (!codePart.empty()) {
    workbookRels.RemoveTo(codePart);
    contentTypes.RemoveOverride(codePart);
    // The name itself is cleared only in Saved, so that after a failed save the next one still
    // knows what to drop.
    out.dropped.insert(codePart);
  }
}

// A calculation chain that names formulas which are gone makes spreadsheets repair the file.
void Document::Impl::DropStaleCalculationChain(Output& out) {
  bool droppedFormulas = false;
  for (const auto& sheet : sheets) droppedFormulas = droppedFormulas || sheet->DroppedFormulas();
  // As long as no sheet has lost a formula, the chain is carried along unread.
  if (!droppedFormulas || calcChainPart.empty()) return;
  workbookRels.RemoveTo(calcChainPart);
  contentTypes.RemoveOverride(calcChainPart);
  out.dropped.insert(calcChainPart);
}

// The package's bytes: every part in the order the file had, composed or as read, then the
// new parts. A sheet's part is composed while the writer compresses it: its whole text, as
// large as the sheet's cells, is never held.
std::string Document::Impl::Zip(const Output& out) const {
  ZipWriter writer(file);
  const auto add = [&](const std::string& name) {
    if (auto it = out.streamed.find(name); it != out.streamed.end()) {
      const Sheet* sheet = it->second;
      const std::vector<uint32_t>* stringMap = &out.stringMap;
      // Each call of the outer function starts a new composer at the beginning of the sheet, while
      // the inner one continues where it stopped. The shared pointer lets that inner function be
      // copied without copying its position.
      writer.AddComposed(name, [sheet, stringMap]() -> ZipWriter::Composer {
        auto composer = std::make_shared<Sheet::PartComposer>(*sheet, *stringMap);
        return [composer](std::string& piece, size_t want) { return composer->Next(piece, want); };
      });
    } else {
      writer.Add(name, out.composed.at(name));
    }
  };
  for (const Package::Part& part : package.Parts()) {
    if (out.dropped.contains(part.name)) continue;
    if (out.composed.contains(part.name) || out.streamed.contains(part.name)) {
      add(part.name);
    } else if (part.released) {
      // The compressed bytes go in as they were read, with their known size and checksum, so
      // nothing is inflated or compressed again.
      writer.AddDeflated(part.name, part.deflated, part.size, part.crc);
    } else {
      writer.Add(part.name, part.data, part.stored);
    }
  }
  // Gathers the new parts of both maps in one order, by name, so that their place does not depend
  // on how they were composed.
  std::set<std::string> fresh;
  for (const auto& [name, data] : out.composed) {
    if (!package.Find(name)) fresh.insert(name);
  }
  for (const auto& [name, sheet] : out.streamed) {
    if (!package.Find(name)) fresh.insert(name);
  }
  for (const std::string& name : fresh) add(name);
  return writer.Finish();
}

// The streamed sheets' parts as the package holds them, read back from its bytes, so that the
// book keeps them as it keeps a part it read. Done before the file is replaced: once it is,
// nothing is left to fail.
void Document::Impl::TakeWritten(Output& out, std::string_view bytes) const {
  if (out.streamed.empty()) return;
  // The limits for reading files are lifted here, because a large sheet that was just written must
  // not make its own save fail.
  constexpr uint64_t kAny = UINT64_MAX;
  const ZipArchive zip(bytes, file, Limits{kAny, kAny, kAny, kAny});
  for (const auto& [name, sheet] : out.streamed) {
    const int64_t index = zip.Find(name);
    if (index < 0) throw FileError(file, name, "the part is missing from the package written");
    const ZipArchive::Entry& entry = zip.Entries()[static_cast<size_t>(index)];
    Package::Part& part = out.written.emplace_back();
    part.name = name;
    // A modelled part is kept compressed, with its size and checksum, so the next save can copy it
    // through AddDeflated.
    if (entry.deflated) {
      part.deflated = zip.ReadDeflated(static_cast<size_t>(index));
      part.size = entry.size;
      part.crc = entry.crc;
      part.released = true;
    } else {
      part.data = zip.Read(static_cast<size_t>(index));
    }
  }
}

// After a save the package is what the file now holds, and the model numbers its texts as the
// saved pool does.
void Document::Impl::Saved(Output& out) {
  // The texts are moved out, so the output can be used for nothing more than this step.
  for (auto& [name, data] : out.composed) package.Put(name, std::move(data));
  for (Package::Part& part : out.written) package.Put(std::move(part));
  for (const std::string& name : out.dropped) package.Remove(name);
  // A name left standing would make the next save drop a part that is already gone. New code later
  // gets the usual part name again.
  if (out.dropped.contains(calcChainPart)) calcChainPart.clear();
  if (out.dropped.contains(codePart)) codePart.clear();
  if (out.stringsSaved) strings.Saved(out.usedStrings, out.stringMap);
  for (const auto& sheet : sheets) {
    // Cells and pool have to change their numbering together and by the same map, or cells would
    // show the wrong texts.
    if (!sheet->isChart) sheet->Saved(out.stringMap);
  }
  // The texts just saved become the ones that the next save compares with.
  RememberAsRead();
}

void Document::Save(const std::filesystem::path& target) {
  Impl& impl = *m_pImpl;
  // Links are followed first, so that the document and its error messages name the file that is
  // really written.
  const std::filesystem::path file = AtomicFile::Target(target);
  const std::string previousName = impl.file;
  impl.file = file.string();
  try {
    Impl::Output out = impl.Compose();
    const std::string bytes = impl.Zip(out);
    impl.TakeWritten(out, bytes);
    AtomicFile::Replace(file, bytes);
    // Runs only after the file has been replaced: if that fails, the package and the sheets are
    // not marked as saved, and the changes are written by the next save.
    impl.Saved(out);
  } catch (const com::Error&) {
    impl.file = previousName;
    throw;
  } catch (const std::exception& e) {
    // Other failures, such as running out of memory, are reported as a file error naming the
    // target; com errors pass unchanged above.
    impl.file = previousName;
    throw FileError(file.string(), "", std::string("cannot be written: ") + e.what(), com::vbErr::PathFileAccess);
  }
}

std::string Document::ToBytes() {
  Impl& impl = *m_pImpl;
  Impl::Output out = impl.Compose();
  std::string bytes = impl.Zip(out);
  impl.TakeWritten(out, bytes);
  // This counts as a save although no file is written: the model afterwards takes the returned
  // bytes as its unchanged state. The document keeps its name.
  impl.Saved(out);
  return bytes;
}

std::vector<std::unique_ptr<Sheet>>& Document::Sheets() { return m_pImpl->sheets; }

Sheet& Document::AddSheet(std::string name) {
  m_pImpl->sheets.push_back(std::make_unique<Sheet>(Sheet::New(std::move(name))));
  // The sheet lives on the heap, so the reference stays valid when the list grows.
  return *m_pImpl->sheets.back();
}

Sheet* Document::ActiveWorksheet() {
  const int tab = m_pImpl->activeTab;
  // The setter below stores an index without checking it, so the range is tested here. A chart
  // sheet also gives null.
  if (tab < 0 || tab >= static_cast<int>(m_pImpl->sheets.size())) return nullptr;
  Sheet* sheet = m_pImpl->sheets[static_cast<size_t>(tab)].get();
  return sheet->isChart ? nullptr : sheet;
}

size_t Document::WorksheetCount() const {
  size_t n = 0;
  for (const auto& sheet : m_pImpl->sheets) n += !sheet->isChart;
  return n;
}

SharedStrings& Document::Strings() { return m_pImpl->strings; }
Styles& Document::StyleSheet() { return m_pImpl->styles; }
std::vector<DefinedName>& Document::Names() { return m_pImpl->names; }
std::vector<CustomProperty>& Document::Properties() { return m_pImpl->properties; }
CodeProject& Document::Code() { return m_pImpl->code; }
bool Document::HasBinaryCodeProject() const { return m_pImpl->binaryCode; }
bool Document::Date1904() const { return m_pImpl->date1904; }
int Document::ActiveSheet() const { return m_pImpl->activeTab; }
void Document::ActiveSheet(int index) { m_pImpl->activeTab = index; }

std::vector<std::string> Document::PartNames() const {
  std::vector<std::string> names;
  for (const auto& p : m_pImpl->package.Parts()) names.push_back(p.name);
  return names;
}

std::optional<std::string> Document::RawPart(std::string_view name) const {
  // The package's bytes of a modelled part may be released or behind the model, so they are not
  // handed out.
  if (m_pImpl->modelled.contains(std::string(name))) return std::nullopt;
  const Package::Part* part = m_pImpl->package.Find(name);
  if (part == nullptr) return std::nullopt;
  return part->data;
}

}  // namespace xlsx
