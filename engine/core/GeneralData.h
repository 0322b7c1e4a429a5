#pragma once
// Small functions the data classes share.

#include <memory>
#include <string>

#include "platform/com/Variant.h"

namespace OrvPriceListEx {

// The engine's application title, shown on its message boxes.
inline constexpr const char* kAppTitle = "OrvPriceListEx";

// Shows "Uninitialised connection" with the critical-stop icon and an OK button.
void ShowUninitialisedConnection();

// The connection when it is set; otherwise shows "Uninitialised connection" and returns an
// empty reference (it does not raise: the caller fails on its first use).
template <class T>
std::shared_ptr<T> CheckConnection(const std::shared_ptr<T>& oConnection) {
  if (oConnection) return oConnection;
  ShowUninitialisedConnection();
  return nullptr;
}

// The empty text for Null, otherwise the value as text.
std::string NullToString(const com::Variant& vValue);
// The same into text, in the room it has: for a reader that fills one member row after row.
void NullToString(const com::Variant& vValue, std::string& sText);
// 0 for Null, otherwise the value as a number: a stored row written by another program may
// hold Null in any column.
double NullToNumber(const com::Variant& vValue);

}  // namespace OrvPriceListEx
