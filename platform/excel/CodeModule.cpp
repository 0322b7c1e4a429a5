/*
 * Edits and searches the lines of code held by a component; the module keeps only a weak reference
 * and no lines of its own. Procedures are found by reading the text afresh on each lookup, so
 * results always fit the current lines. Line numbers are from 1 at the interface and are shifted
 * to vector positions from 0 inside. Each edit changes the component's lines in place and then
 * tells the component through Changed.
 */
#include "platform/excel/CodeModule.h"

#include "platform/base/Text.h"
#include "platform/com/Error.h"
#include "platform/excel/VBComponent.h"

namespace excel {
namespace {

constexpr int32_t kProcedureNotDefined = 35;

// A code line without its indentation and its trailing blanks and carriage return.
std::string Trimmed(std::string_view line) {
  return std::string(base::TrimRight(base::TrimLeft(line, base::kBlanks), " \t\r"));
}

// Tests for a whole word at position at and, on a match, moves at past the word and the spaces
// after it. On a mismatch at stays where it was, so callers can try one word after another. The
// line must already be in lower case.
bool StartsWithWord(const std::string& lower, std::string_view word, size_t& at) {
  if (lower.compare(at, word.size(), word) != 0) return false;
  const size_t end = at + word.size();
  // The word has to end here, so "subtotal" isn't taken for "sub".
  if (end < lower.size() && lower[end] != ' ' && lower[end] != '(') return false;
  at = end;
  while (at < lower.size() && lower[at] == ' ') ++at;
  return true;
}

// The procedure a line declares, by kind, or nothing.
bool Declares(std::string_view line, std::string_view procName, int32_t kind) {
  const std::string lower = base::LowerCase(Trimmed(line));
  size_t at = 0;
  // Modifiers are optional, so the results are ignored; a word that is missing simply leaves the
  // position alone. For "Private Sub Foo()" the position goes from 0 to 8 here, then to 12 after
  // "sub", where the name is compared.
  for (const char* modifier : {"public", "private", "friend", "static"}) StartsWithWord(lower, modifier, at);
  StartsWithWord(lower, "static", at);
  bool kindMatches = false;
  if (kind == vbext_pk_Proc) {
    kindMatches = StartsWithWord(lower, "sub", at) || StartsWithWord(lower, "function", at);
  } else if (StartsWithWord(lower, "property", at)) {
    // The wanted kind is tested before the word, so a Get of the same name doesn't answer a lookup
    // for the Let or Set.
    kindMatches = (kind == vbext_pk_Get && StartsWithWord(lower, "get", at)) ||
                  (kind == vbext_pk_Let && StartsWithWord(lower, "let", at)) ||
                  (kind == vbext_pk_Set && StartsWithWord(lower, "set", at));
  }
  if (!kindMatches) return false;
  const std::string name = base::LowerCase(procName);
  if (lower.compare(at, name.size(), name) != 0) return false;
  const size_t end = at + name.size();
  // The name must end here too: a search for "Foo" passes over "FooBar".
  return end == lower.size() || lower[end] == '(' || lower[end] == ' ';
}

// Accepts the End line of a procedure of whatever kind, and allows more text after it, such as a
// comment.
bool EndsProcedure(std::string_view line) {
  const std::string lower = base::LowerCase(Trimmed(line));
  return lower.starts_with("end sub") || lower.starts_with("end function") || lower.starts_with("end property");
}

bool BlankOrComment(std::string_view line) {
  const std::string lower = base::LowerCase(Trimmed(line));
  return lower.empty() || lower[0] == '\'' || lower.starts_with("rem ") || lower == "rem";
}

}  // namespace

std::shared_ptr<VBComponent> CodeModule::Component() const {
  // The component may have been destroyed while a caller still held this module; that gives an
  // error instead of a null pointer.
  auto c = m_component.lock();
  if (!c) throw com::Error(com::vbErr::ObjectNotSet, "CodeModule", "The component of this code module is gone");
  return c;
}

int32_t CodeModule::CountOfLines() const { return static_cast<int32_t>(Component()->Lines().size()); }

std::string CodeModule::Lines(int32_t startLine, int32_t count) const {
  const auto& lines = Component()->Lines();
  std::string out;
  for (int32_t i = startLine; i < startLine + count && i >= 1 && i <= static_cast<int32_t>(lines.size()); ++i) {
    // The test on i keeps the break after an empty first line, when out is still empty.
    if (!out.empty() || i > startLine) out += "\r\n";
    out += lines[static_cast<size_t>(i - 1)];
  }
  return out;
}

std::pair<int32_t, int32_t> CodeModule::Find(std::string_view procName, int32_t kind) const {
  const auto& lines = Component()->Lines();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!Declares(lines[i], procName, kind)) continue;
    for (size_t j = i + 1; j < lines.size(); ++j) {
      // Procedures don't nest, so the first End line after the declaration closes it.
      if (EndsProcedure(lines[j])) return {static_cast<int32_t>(i + 1), static_cast<int32_t>(j + 1)};
    }
    // Without an End line the procedure is taken to run to the last line.
    return {static_cast<int32_t>(i + 1), static_cast<int32_t>(lines.size())};
  }
  throw com::Error(kProcedureNotDefined, "CodeModule",
                   "Sub or Function not defined: " + std::string(procName) + " in " + Component()->Name());
}

int32_t CodeModule::ProcStartLine(std::string_view procName, int32_t kind) const {
  const auto& lines = Component()->Lines();
  int32_t start = Find(procName, kind).first;
  while (start > 1 && BlankOrComment(lines[static_cast<size_t>(start - 2)])) --start;
  return start;
}

int32_t CodeModule::ProcCountLines(std::string_view procName, int32_t kind) const {
  return Find(procName, kind).second - ProcStartLine(procName, kind) + 1;
}

void CodeModule::DeleteLines(int32_t startLine, int32_t count) {
  auto component = Component();
  auto& lines = component->Lines();
  // The sum is made in 64 bits so that a huge count can't overflow and slip past the check. A
  // count of 0 passes and removes nothing.
  if (startLine < 1 || count < 0 || static_cast<int64_t>(startLine) + count - 1 > static_cast<int64_t>(lines.size())) {
    throw com::Error(com::vbErr::InvalidCall, "CodeModule",
                     "Invalid procedure call or argument: lines " + std::to_string(startLine) + " to " +
                         std::to_string(startLine + count - 1) + " are not all in " + component->Name() + " (" +
                         std::to_string(lines.size()) + " lines)");
  }
  lines.erase(lines.begin() + (startLine - 1), lines.begin() + (startLine - 1 + count));
  component->Changed();
}

void CodeModule::InsertLines(int32_t line, std::string_view text) {
  auto component = Component();
  auto& lines = component->Lines();
  if (line < 1) {
    throw com::Error(com::vbErr::InvalidCall, "CodeModule",
                     "Invalid procedure call or argument: line " + std::to_string(line) + " of " + component->Name());
  }
  // Empty text adds no line and doesn't report a change.
  if (text.empty()) return;
  std::vector<std::string> added;
  std::string current;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      added.push_back(current);
      current.clear();
      // Skips the LF of a CR LF pair, which would otherwise add a blank line.
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      current += text[i];
    }
  }
  // The piece after the last break is added even when empty, so "a" followed by a break gives two
  // lines, "a" and a blank one.
  added.push_back(current);
  const size_t at = std::min(static_cast<size_t>(line - 1), lines.size());
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  component->Changed();
}

const com::MemberTable& CodeModule::Members() const {
  using T = CodeModule;
  static const com::DispatchTable<T> table = [] {
    com::DispatchTable<T> t;
    t.Get("CountOfLines", &T::CountOfLines)
        .Get("Lines",
             [](T& m, com::Args args) {
               return com::Variant(
                   m.Lines(com::Arg(args, 0, "StartLine").ToLong(), com::Arg(args, 1, "Count").ToLong()));
             })
        .Get("ProcStartLine",
             [](T& m, com::Args args) {
               return com::Variant(
                   m.ProcStartLine(com::Arg(args, 0, "ProcName").ToString(), com::Arg(args, 1, "ProcKind").ToLong()));
             })
        .Get("ProcCountLines",
             [](T& m, com::Args args) {
               return com::Variant(
                   m.ProcCountLines(com::Arg(args, 0, "ProcName").ToString(), com::Arg(args, 1, "ProcKind").ToLong()));
             })
        .Method("DeleteLines",
                [](T& m, com::Args args) {
                  // A caller by name may leave out the count, which then is 1.
                  m.DeleteLines(com::Arg(args, 0, "StartLine").ToLong(), com::OptArg(args, 1, 1).ToLong());
                  return com::Variant();
                })
        .Method("InsertLines",
                [](T& m, com::Args args) {
                  m.InsertLines(com::Arg(args, 0, "Line").ToLong(), com::Arg(args, 1, "Code").ToString());
                  return com::Variant();
                })
        .Method("AddFromString", [](T& m, com::Args args) {
          m.AddFromString(com::Arg(args, 0, "String").ToString());
          return com::Variant();
        });
    return t;
  }();
  return table;
}

}  // namespace excel
