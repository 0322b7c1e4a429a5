/*
 * Owns the application's command bars and keeps the permanent ones in a tab-separated text file.
 * Load creates the two built-in bars, then ReadStore rebuilds the stored ones, with m_bLoading
 * holding back saves meanwhile. Later changes reach Persist, which rewrites the whole file through
 * a temporary one. Writer and reader must agree on field order and count: 6 fields for a bar, 13
 * for a control. Nesting is stored as a depth number, so the order of lines matters.
 */
#include "platform/excel/CommandBars.h"
#include "platform/excel/CollectionItem.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/CommandBar.h"
#include "platform/excel/CommandBarButton.h"
#include "platform/excel/CommandBarControls.h"
#include "platform/excel/CommandBarPopup.h"

namespace excel {
namespace {

constexpr const char* kHeader = "# pricesheet command bars: permanent bars and controls, one a line, tab-separated";

// Keeps tabs and line ends out of the stored fields, since they separate fields and entries; the
// backslash is doubled so that Unescape can tell it from an escape.
std::string Escape(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += c;
    }
  }
  return out;
}

// Reverses Escape. A backslash before any other character yields that character, and a lone one at
// the end is kept.
std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char n = text[++i];
      out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Splits on raw tabs before unescaping, so an escaped tab inside a caption does not split it.
// Empty fields are kept: two tabs in a row give an empty string between them, and an empty line
// gives one empty field.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t tab = line.find('\t', start);
    out.push_back(
        Unescape(std::string_view(line).substr(start, tab == std::string::npos ? std::string::npos : tab - start)));
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return out;
}

// Writes controls depth first, each popup directly before its children, which is the order
// ReadStore relies on. Skipping a temporary popup skips everything inside it, even permanent
// controls.
void WriteControls(std::ostream& out, const CommandBarControls& controls, int depth) {
  for (const auto& c : controls.All()) {
    if (c->Temporary()) continue;
    out << "control\t" << depth << '\t' << c->Type() << '\t' << Escape(c->Caption()) << '\t' << Escape(c->Tag()) << '\t'
        << Escape(c->OnAction()) << '\t' << Escape(c->DescriptionText()) << '\t' << Escape(c->TooltipText()) << '\t'
        << c->Visible() << '\t' << c->Enabled() << '\t' << c->BeginGroup() << '\t' << c->FaceId() << '\t' << c->Style()
        << '\n';
    if (auto popup = std::dynamic_pointer_cast<CommandBarPopup>(c)) WriteControls(out, *popup->Controls(), depth + 1);
  }
}

}  // namespace

const std::vector<std::string>& CommandBars::CellMenuCaptions() {
  static const std::vector<std::string> captions = {
      "Cu&t",       "&Copy",           "&Paste",          "Paste &Special...", "&Insert...",
      "&Delete...", "Clear Co&ntents", "Insert Co&mment", "&Format Cells...",  "Pic&k From Drop-down List...",
      "Add &Watch", "&Hyperlink...",   "Look &Up..."};
  return captions;
}

std::shared_ptr<CommandBars> CommandBars::Load(std::filesystem::path storeFile) {
  std::shared_ptr<CommandBars> bars(new CommandBars());
  bars->m_storeFile = std::move(storeFile);
  // Adding and captioning controls asks for a save each time; until the flag is cleared Persist
  // returns at once, so a half-read list cannot overwrite the store.
  bars->m_bLoading = true;
  auto menu = std::make_shared<CommandBar>(bars, "Worksheet Menu Bar", msoBarTop, true, false, true);
  menu->Visible(true);
  bars->m_aBars.push_back(menu);
  auto cell = std::make_shared<CommandBar>(bars, "Cell", msoBarPopup, false, false, true);
  for (const std::string& caption : CellMenuCaptions()) cell->Controls()->Add(msoControlButton)->Caption(caption);
  bars->m_aBars.push_back(cell);
  bars->ReadStore();
  bars->m_bLoading = false;
  return bars;
}

void CommandBars::ReadStore() {
  std::error_code ec;
  // A missing file is normal, as on a first run, and leaves just the built-in bars.
  if (!std::filesystem::exists(m_storeFile, ec)) return;
  std::ifstream in(m_storeFile, std::ios::binary);
  if (!in) {
    throw com::Error(com::vbErr::PathFileAccess, "CommandBars", m_storeFile.string() + ": cannot be read");
  }
  std::string line;
  int lineNumber = 0;
  std::shared_ptr<CommandBar> bar;
  // levels[0] is the current bar's collection and each later entry belongs to the popup last read
  // at that depth.
  std::vector<std::shared_ptr<CommandBarControls>> levels;  // controls collection at each depth
  auto fail = [&](const std::string& what) {
    throw com::Error(com::vbErr::InvalidCall, "CommandBars",
                     m_storeFile.string() + ", line " + std::to_string(lineNumber) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++lineNumber;
    // Accepts files saved with CR LF line ends; the file is opened in binary mode, so the CR may
    // still be there.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> f = Fields(line);
    // Reads field i as a whole number. For "12x" stoi uses 2 of 3 characters, so the line is
    // refused. A missing field, text without digits and an out-of-range value all throw kinds of
    // logic_error, caught below and reported with the line number.
    auto number = [&](size_t i) {
      try {
        size_t used = 0;
        const int v = std::stoi(f.at(i), &used);
        if (used != f.at(i).size()) fail("\"" + f.at(i) + "\" is not a number");
        return v;
      } catch (const std::logic_error&) {
        fail("a field is missing or not a number");
      }
      return 0;
    };
    if (f[0] == "bar") {
      if (f.size() != 6) fail("a bar needs 6 fields, not " + std::to_string(f.size()));
      // Find also sees the built-in bars, so a stored bar named "cell" is refused as a duplicate.
      if (f[1].empty() || Find(f[1])) fail("the bar \"" + f[1] + "\" is empty or given twice");
      bar = std::make_shared<CommandBar>(std::static_pointer_cast<CommandBars>(shared_from_this()), f[1], number(2),
                                         number(3) != 0, false, false);
      bar->Visible(number(4) != 0);
      bar->Enabled(number(5) != 0);
      m_aBars.push_back(bar);
      // Starts the nesting afresh, so the next control must be at depth 1.
      levels = {bar->Controls()};
    } else if (f[0] == "control") {
      if (!bar) fail("a control before any bar");
      if (f.size() != 13) fail("a control needs 13 fields, not " + std::to_string(f.size()));
      const int depth = number(1);
      // After a bar and one popup at depth 1, levels has 2 entries: depth 2 goes into the popup,
      // depth 1 back onto the bar, and depth 3 fails.
      if (depth < 1 || depth > static_cast<int>(levels.size()))
        fail("a control at depth " + f[1] + " has no popup above it");
      // Drops the deeper popups, so later lines cannot attach to a branch that has ended.
      levels.resize(static_cast<size_t>(depth));
      auto control = levels.back()->Add(number(2));
      control->Caption(f[3]);
      control->Tag(f[4]);
      control->OnAction(f[5]);
      control->DescriptionText(f[6]);
      control->TooltipText(f[7]);
      control->Visible(number(8) != 0);
      control->Enabled(number(9) != 0);
      control->BeginGroup(number(10) != 0);
      control->FaceId(number(11));
      control->Style(number(12));
      // Opens the next depth for the popup's children; after a button the depth stays closed.
      if (auto popup = std::dynamic_pointer_cast<CommandBarPopup>(control)) levels.push_back(popup->Controls());
    } else {
      fail("unknown entry \"" + f[0] + "\"");
    }
  }
}

void CommandBars::Persist() const {
  if (m_bLoading) return;
  std::ostringstream out;
  out << kHeader << '\n';
  for (const auto& bar : m_aBars) {
    // Built-in bars are made anew by Load, so storing them would make the next read fail on a
    // duplicate name.
    if (bar->BuiltIn() || bar->Temporary()) continue;
    out << "bar\t" << Escape(bar->Name()) << '\t' << bar->Position() << '\t' << bar->MenuBar() << '\t' << bar->Visible()
        << '\t' << bar->Enabled() << '\n';
    WriteControls(out, *bar->Controls(), 1);
  }
  std::error_code ec;
  // The error is not checked here, because a directory that could not be made shows up when the
  // temporary file is opened.
  std::filesystem::create_directories(m_storeFile.parent_path(), ec);
  // A temporary file of this process, so that two hosts never write into one.
  const std::filesystem::path temp = m_storeFile.string() + ".tmp." + std::to_string(::getpid());
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    file << out.str();
    // Flushing before the test brings out errors that buffering would hide, such as a full disk,
    // while the old store is still untouched.
    file.flush();
    if (!file) {
      file.close();
      std::filesystem::remove(temp, ec);
      throw com::Error(com::vbErr::PathFileAccess, "CommandBars", m_storeFile.string() + ": cannot be written");
    }
  }
  // The temporary file sits beside the store, so the rename stays within one directory and
  // replaces the old file in one step; a reader finds either the old content or the new.
  std::filesystem::rename(temp, m_storeFile, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    throw com::Error(com::vbErr::PathFileAccess, "CommandBars", m_storeFile.string() + ": cannot be written");
  }
}

std::shared_ptr<CommandBar> CommandBars::Find(std::string_view name) const {
  for (const auto& bar : m_aBars) {
    if (base::EqualsNoCase(bar->Name(), name)) return bar;
  }
  return nullptr;
}

std::shared_ptr<CommandBar> CommandBars::Item(std::string_view name) const {
  if (auto bar = Find(name)) return bar;
  throw com::Error(com::vbErr::InvalidCall, "CommandBars",
                   "Invalid procedure call or argument: there is no command bar \"" + std::string(name) + "\"");
}

std::shared_ptr<CommandBar> CommandBars::Item(int32_t index) const {
  if (index < 1 || index > Count()) {
    throw com::Error(com::vbErr::InvalidCall, "CommandBars",
                     "Invalid procedure call or argument: there is no command bar " + std::to_string(index));
  }
  return m_aBars[static_cast<size_t>(index - 1)];
}

// Names are unique regardless of case, which lookups by name depend on. The bar is in the list
// before it is asked to persist, so that the save includes it.
std::shared_ptr<CommandBar> CommandBars::Add(std::string_view name, int32_t position, bool menuBar, bool temporary) {
  if (name.empty() || Find(name)) {
    throw com::Error(com::vbErr::InvalidCall, "CommandBars",
                     "Invalid procedure call or argument: a command bar named \"" + std::string(name) + "\" " +
                         (name.empty() ? "cannot be made" : "exists already"));
  }
  auto bar = std::make_shared<CommandBar>(std::static_pointer_cast<CommandBars>(shared_from_this()), std::string(name),
                                          position, menuBar, temporary, false);
  m_aBars.push_back(bar);
  bar->Persist();
  return bar;
}

void CommandBars::Remove(const CommandBar& bar) {
  // Compares addresses, so only this very object is dropped.
  std::erase_if(m_aBars, [&](const std::shared_ptr<CommandBar>& b) { return b.get() == &bar; });
}

const com::MemberTable& CommandBars::Members() const {
  using T = CommandBars;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("Count", &T::Count).Get("Item", &ItemByIndexOrName<T>).Method("Add", [](T& b, com::Args args) {
      // An argument that arrives as an empty value means no menu bar, like one left out.
      const com::Variant menuBar = com::OptArg(args, 2, false);
      return com::Variant(b.Add(com::OptArg(args, 0, "").ToString(), com::OptArg(args, 1, msoBarFloating).ToLong(),
                                menuBar.IsEmpty() ? false : menuBar.ToBool(), com::OptArg(args, 3, false).ToBool()));
    });
    return t;
  }();
  return table;
}

}  // namespace excel
