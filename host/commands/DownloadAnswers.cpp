/*
 * Turns --list values such as pop1=S100/P5 into one line of dialog script. Each value is split at
 * its first "=": the left side picks the kind of box and its index, the right side is checked and
 * shaped into the box's text. The results are strung together as type steps, with the press of OK
 * last. A malformed value ends in std::invalid_argument quoting the value.
 */
#include "host/commands/DownloadAnswers.h"

#include <cctype>
#include <stdexcept>
#include <string_view>

#include "platform/base/Text.h"

namespace host {
namespace {

constexpr int kSlots = 30;
constexpr size_t kSupplierWidth = 8;
constexpr size_t kCodeWidth = 3;

[[noreturn]] void Refuse(const std::string& value, const std::string& why) {
  throw std::invalid_argument("\"" + value + "\": " + why);
}

// A word of the dialog script: quoted, inner quotes doubled.
std::string Quoted(const std::string& text) {
  // The text a"b comes out as "a""b".
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

}  // namespace

DownloadListEntry DownloadListAnswer(const std::string& value) {
  const auto equals = value.find('=');
  if (equals == std::string::npos) Refuse(value, "write SLOT=CODE, as sop1=A01 or pop1=S100/P5");
  std::string slot = value.substr(0, equals);
  // The cast to unsigned char is needed because std::tolower is undefined for negative values.
  // Only the slot is lowered; the code after "=" keeps its case.
  for (char& c : slot) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  DownloadListEntry entry;
  if (slot.rfind("sop", 0) == 0) {
    entry.purchase = false;
  } else if (slot.rfind("pop", 0) == 0) {
    entry.purchase = true;
  } else {
    Refuse(value, "the slot is sopN (a sales list) or popN (a purchase list), N from 1 to 30");
  }
  const std::string number = slot.substr(3);
  // The length and digit tests come first, so std::stoi sees one or two digits and can neither
  // fail nor overflow.
  if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos ||
      std::stoi(number) < 1 || std::stoi(number) > kSlots) {
    Refuse(value, "the slot number runs from 1 to 30");
  }
  entry.slot = std::stoi(number) - 1;
  const std::string code = value.substr(equals + 1);
  if (code.empty()) return entry;  // empties the box
  if (!entry.purchase) {
    if (base::CharCount(code) > kCodeWidth) Refuse(value, "a price-list code has at most 3 characters");
    entry.text = code;
    return entry;
  }
  const auto slash = code.find('/');
  if (slash == std::string::npos) Refuse(value, "a purchase list is SUPPLIER/CODE, as pop1=S100/P5");
  const std::string supplier = code.substr(0, slash);
  const std::string list = code.substr(slash + 1);
  if (supplier.empty() || base::CharCount(supplier) > kSupplierWidth) {
    Refuse(value, "a supplier code has 1 to 8 characters");
  }
  if (list.empty() || base::CharCount(list) > kCodeWidth) {
    Refuse(value, "a price-list code has 1 to 3 characters");
  }
  // S100/P5 becomes S100, four spaces, then -P5.
  entry.text = base::PadCut(supplier, kSupplierWidth) + "-" + list;
  return entry;
}

// With no lists the answer is just the press of OK, which accepts the dialog as it opens.
std::string DownloadDialogAnswer(const std::vector<std::string>& lists) {
  std::string answer = "dialog frmEnterPriceList = ";
  for (const std::string& value : lists) {
    const DownloadListEntry entry = DownloadListAnswer(value);
    answer += std::string("type ") + (entry.purchase ? "TDBCPOPPriceList(" : "TDBCSOPPriceList(") +
              std::to_string(entry.slot) + ") " + Quoted(entry.text) + "; ";
  }
  return answer + "click OK";
}

}  // namespace host
