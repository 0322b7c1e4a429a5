#include "engine/core/GeneralData.h"

#include "platform/ui/Service.h"

namespace OrvPriceListEx {

void ShowUninitialisedConnection() { ui::MsgBox("Uninitialised connection", ui::vbCritical | ui::vbOKOnly, kAppTitle); }

std::string NullToString(const com::Variant& vValue) { return vValue.IsNull() ? std::string() : vValue.ToString(); }

double NullToNumber(const com::Variant& vValue) { return vValue.IsNull() ? 0.0 : vValue.ToDouble(); }

}  // namespace OrvPriceListEx
