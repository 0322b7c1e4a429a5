/*
 * Turns .reg text into an ordered list of keys with their values, and back again. Parse first
 * joins continued hex lines into logical lines, then walks these while tracking the current key,
 * whether a deleted key's values are being skipped, and the comments still waiting for an owner.
 * It fills the document through EnsureKey, SetValue and the remove methods, so a repeated key or
 * value merges into the first one. Input that Parse rejects ends in Damaged, which throws, so a
 * half-read document is not returned. Searches are linear and the order of the file is kept for
 * Serialize.
 */
#include "platform/registry/RegDocument.h"

#include <cctype>
#include <cstdio>

#include "platform/base/Error.h"
#include "platform/base/Text.h"

namespace registry {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";

// Does not return, so the code after a check may rely on what was checked, as Parse does with
// *name.
[[noreturn]] void Damaged(std::string_view origin, size_t line, std::string_view reason) {
  throw base::Error(base::vbErr::PathFileAccess, "Settings",
                    "The settings file " + std::string(origin) + " is damaged at line " + std::to_string(line) + ": " +
                        std::string(reason) + ". Correct or remove that line; the file was left as it is.");
}

// A line's end keeps no blanks and no carriage return; its start no blanks.
constexpr std::string_view kLineEndBlanks = " \t\r";

// Reads a quoted string starting at s[0] == '"'; returns the unescaped text and advances s past
// the closing quote, or nothing when the quote is not closed.
std::optional<std::string> ReadQuoted(std::string_view& s) {
  std::string out;
  size_t i = 1;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\\' && i + 1 < s.size()) {
      out += s[++i];
    } else if (c == '"') {
      s.remove_prefix(i + 1);
      return out;
    } else {
      out += c;
    }
  }
  return std::nullopt;
}

// The inverse of ReadQuoted: C:\x is written as "C:\\x". Line breaks are not escaped, so the text
// must not hold one.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

RegDocument RegDocument::Parse(std::string_view text, std::string_view origin) {
  // A UTF-8 byte-order mark would otherwise hide the header or the first bracket.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // Logical lines: hex data may continue over several lines, each ending in a backslash.
  struct Line {
    std::string text;
    // The first physical line of a joined value, which is the one an error names.
    size_t number;
  };
  std::vector<Line> lines;
  bool continuing = false;
  size_t lineNo = 0;
  // With <= a text ending in a line break yields one more, empty line, which is skipped later.
  for (size_t pos = 0; pos <= text.size();) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = base::TrimRight(text.substr(pos, end - pos), kLineEndBlanks);
    pos = end + 1;
    ++lineNo;
    if (continuing) {
      lines.back().text += base::TrimLeft(raw, base::kBlanks);
    } else {
      lines.push_back({std::string(raw), lineNo});
    }
    std::string& last = lines.back().text;
    // Tested on the joined text rather than the newest piece, so a third line of hex data still
    // counts as hex. In a line without =hex, a closing backslash is ordinary text.
    const bool hexValue = last.find("=hex") != std::string::npos || last.find("=HEX") != std::string::npos;
    continuing = hexValue && !last.empty() && last.back() == '\\';
    if (continuing) last.pop_back();
  }
  if (continuing) Damaged(origin, lines.back().number, "a value continued with '\\' has no next line");

  RegDocument doc;
  std::string currentKey;
  bool haveKey = false;
  bool skippingDeletedKey = false;
  bool headerSeen = false;
  std::vector<std::string> comments;  // waiting for the key or value they stand before
  for (const Line& logical : lines) {
    const size_t reportLine = logical.number;
    std::string_view line = base::TrimLeft(logical.text, base::kBlanks);
    if (line.empty()) continue;
    if (line.front() == ';' || line.front() == '#') {
      comments.emplace_back(line);
      continue;
    }
    // The header is optional: only the first line that is neither blank nor a comment is compared
    // with it, and if it differs it is parsed like the rest.
    if (!headerSeen) {
      headerSeen = true;
      if (line == kHeader || line == kOldHeader) continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']') Damaged(origin, reportLine, "a key must end with ']'");
      std::string_view path = line.substr(1, line.size() - 2);
      if (!path.empty() && path.front() == '-') {
        // Deletes what has been read so far; the same key may be created again further down.
        // Values after the deletion are skipped until the next ordinary key.
        doc.RemoveKey(path.substr(1));
        skippingDeletedKey = true;
        haveKey = false;
        continue;
      }
      if (path.empty()) Damaged(origin, reportLine, "a key needs a name");
      currentKey = std::string(path);
      RegKey& key = doc.EnsureKey(currentKey);
      // Appended, not assigned, because the key may have appeared before with comments of its own.
      key.comments.insert(key.comments.end(), comments.begin(), comments.end());
      comments.clear();
      haveKey = true;
      skippingDeletedKey = false;
      continue;
    }
    // Must come before the haveKey test: a deletion clears haveKey, and its values would otherwise
    // be reported as standing before any key.
    if (skippingDeletedKey) continue;
    if (!haveKey) Damaged(origin, reportLine, "a value comes before any key");
    RegValue value;
    std::string_view rest = line;
    // The name stays empty, which is how the default value is stored.
    if (rest.front() == '@') {
      rest.remove_prefix(1);
    } else if (rest.front() == '"') {
      auto name = ReadQuoted(rest);
      if (!name) Damaged(origin, reportLine, "the value name's quote is not closed");
      value.name = *name;
    } else {
      Damaged(origin, reportLine, "expected a key in brackets, a quoted value name or @");
    }
    rest = base::TrimLeft(rest, base::kBlanks);
    if (rest.empty() || rest.front() != '=') Damaged(origin, reportLine, "expected '=' after the value name");
    rest = base::TrimLeft(rest.substr(1), base::kBlanks);
    if (rest == "-") {
      doc.RemoveValue(currentKey, value.name);
      continue;
    }
    if (!rest.empty() && rest.front() == '"') {
      auto data = ReadQuoted(rest);
      if (!data) Damaged(origin, reportLine, "the value's quote is not closed");
      rest = base::TrimLeft(rest, base::kBlanks);
      // Only a comment may follow the text on its line, and it is not stored.
      if (!rest.empty() && rest.front() != ';') Damaged(origin, reportLine, "unexpected text after the quoted value");
      value.type = ValueType::Text;
      value.text = *data;
    } else if (base::StartsWithNoCase(rest, "dword:")) {
      std::string_view hex = rest.substr(6);
      // Eight digits are exactly 32 bits, so the sum below cannot overflow.
      if (hex.empty() || hex.size() > 8) Damaged(origin, reportLine, "a dword needs one to eight hexadecimal digits");
      uint32_t number = 0;
      for (char c : hex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
          Damaged(origin, reportLine, "a dword needs hexadecimal digits");
        const char lc = base::LowerChar(c);
        // Digits sort before letters, so one comparison tells them apart. For 1a the number goes
        // from 1 to 1 * 16 + 10 = 26.
        number = number * 16 + static_cast<uint32_t>(lc <= '9' ? lc - '0' : lc - 'a' + 10);
      }
      value.type = ValueType::Number;
      value.number = number;
    } else if (rest.size() >= 4 && base::StartsWithNoCase(rest, "hex")) {
      value.type = ValueType::Other;
      value.text = std::string(rest);
    } else {
      Damaged(origin, reportLine, "expected a quoted text, dword: or hex: after '='");
    }
    value.comments = std::move(comments);
    // A moved-from vector has no guaranteed content, so it is emptied before it collects again.
    comments.clear();
    doc.SetValue(currentKey, std::move(value));
  }
  // Comments with no key or value after them are kept for the end of the file.
  doc.m_trailingComments = std::move(comments);
  return doc;
}

std::string RegDocument::Serialize() const {
  // The newer header is written whichever one was read.
  std::string out(kHeader);
  out += "\r\n";
  auto comments = [&out](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) out += line + "\r\n";
  };
  for (const RegKey& key : m_aKeys) {
    out += "\r\n";
    comments(key.comments);
    out += "[" + key.path + "]\r\n";
    for (const RegValue& v : key.values) {
      comments(v.comments);
      out += v.name.empty() ? std::string("@") : Quote(v.name);
      out += '=';
      switch (v.type) {
        case ValueType::Text: out += Quote(v.text); break;
        case ValueType::Number: {
          // The prefix takes 6 characters, the digits 8 and the terminator 1, so 15 of the 16
          // bytes are used.
          char buffer[16];
          std::snprintf(buffer, sizeof buffer, "dword:%08x", v.number);
          out += buffer;
          break;
        }
        case ValueType::Other: out += v.text; break;
      }
      out += "\r\n";
    }
  }
  if (!m_trailingComments.empty()) out += "\r\n";
  comments(m_trailingComments);
  return out;
}

RegKey* RegDocument::FindKeyMutable(std::string_view path) {
  for (RegKey& key : m_aKeys) {
    if (base::EqualsNoCase(key.path, path)) return &key;
  }
  return nullptr;
}

const RegKey* RegDocument::FindKey(std::string_view path) const {
  // Shares one search between both forms; the search changes nothing and the result is const
  // again.
  return const_cast<RegDocument*>(this)->FindKeyMutable(path);
}

// Adding a key can move the others in memory, so a RegKey pointer or reference obtained earlier
// must not be used after a new path is added. Parent keys are not created: A\B does not add A.
RegKey& RegDocument::EnsureKey(std::string_view path) {
  if (RegKey* key = FindKeyMutable(path)) return *key;
  m_aKeys.push_back(RegKey{std::string(path), {}, {}});
  return m_aKeys.back();
}

bool RegDocument::RemoveKey(std::string_view path) {
  // The closing backslash keeps siblings apart: removing A\B takes A\B\C but leaves A\BC.
  const std::string prefix = std::string(path) + "\\";
  const size_t before = m_aKeys.size();
  std::erase_if(m_aKeys, [&](const RegKey& key) {
    return base::EqualsNoCase(key.path, path) ||
           (key.path.size() > prefix.size() && base::StartsWithNoCase(key.path, prefix));
  });
  return m_aKeys.size() != before;
}

const RegValue* RegDocument::FindValue(std::string_view path, std::string_view name) const {
  const RegKey* key = FindKey(path);
  if (key == nullptr) return nullptr;
  for (const RegValue& v : key->values) {
    if (base::EqualsNoCase(v.name, name)) return &v;
  }
  return nullptr;
}

void RegDocument::SetValue(std::string_view path, RegValue value) {
  RegKey& key = EnsureKey(path);
  for (RegValue& v : key.values) {
    if (base::EqualsNoCase(v.name, value.name)) {
      value.name = v.name;  // keep the case it was first written with
      // A caller that sets a value without comments keeps those already in the file. The value
      // also keeps its place in the order.
      if (value.comments.empty()) value.comments = std::move(v.comments);
      v = std::move(value);
      return;
    }
  }
  key.values.push_back(std::move(value));
}

// The key itself stays, even when its last value goes.
bool RegDocument::RemoveValue(std::string_view path, std::string_view name) {
  RegKey* key = FindKeyMutable(path);
  if (key == nullptr) return false;
  return std::erase_if(key->values, [&](const RegValue& v) { return base::EqualsNoCase(v.name, name); }) > 0;
}

std::vector<std::string> RegDocument::SubKeys(std::string_view path) const {
  // A key deeper down implies the keys on its way: "A\B\C" makes B a sub-key of A.
  const std::string prefix = std::string(path) + "\\";
  std::vector<std::string> names;
  for (const RegKey& key : m_aKeys) {
    if (key.path.size() <= prefix.size() || !base::StartsWithNoCase(key.path, prefix)) continue;
    const std::string rest = key.path.substr(prefix.size());
    // For path A and key A\B\C the rest is B\C and the name B. Without a further backslash, find
    // returns npos and the whole rest is the name.
    const std::string name = rest.substr(0, rest.find('\\'));
    bool seen = false;
    // Names differing only in case count as one; the first spelling is returned.
    for (const auto& n : names) seen |= base::EqualsNoCase(n, name);
    if (!seen) names.push_back(name);
  }
  return names;
}

}  // namespace registry
