/*
 * Turns database values that may be Null into plain text or numbers, and shows the message for a
 * connection that is not set.
 */
#include "engine/core/GeneralData.h"

#include "platform/ui/Service.h"

namespace OrvPriceListEx {

void ShowUninitialisedConnection() { ui::MsgBox("Uninitialised connection", ui::vbCritical | ui::vbOKOnly, kAppTitle); }

std::string NullToString(const com::Variant& vValue) { return vValue.IsNull() ? std::string() : vValue.ToString(); }

void NullToString(const com::Variant& vValue, std::string& sText) {
  // Text skips the temporary string that other kinds need.
  if (const auto text = vValue.IfString()) {
    sText.assign(*text);
  } else {
    sText = NullToString(vValue);
  }
}

double NullToNumber(const com::Variant& vValue) { return vValue.IsNull() ? 0.0 : vValue.ToDouble(); }

}  // namespace OrvPriceListEx
