#pragma once
// The one error type of the system: a number, a source and a description, as every trapped
// procedure sees them. Header-only, so that every floor can raise it without linking anything;
// the object layer hands it on as com::Error.

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace base {

// Base of application-defined error numbers (the interface-error base).
inline constexpr int32_t vbObjectError = static_cast<int32_t>(0x80040000U);

// Run-time error numbers of the platform, with the texts a person knows them by.
namespace vbErr {
inline constexpr int32_t InvalidCall = 5;            // "Invalid procedure call or argument"
inline constexpr int32_t Overflow = 6;               // "Overflow"
inline constexpr int32_t OutOfMemory = 7;            // "Out of memory"
inline constexpr int32_t SubscriptOutOfRange = 9;    // "Subscript out of range"
inline constexpr int32_t TypeMismatch = 13;          // "Type mismatch"
inline constexpr int32_t InternalError = 51;         // "Internal error"
inline constexpr int32_t FileNotFound = 53;          // "File not found"
inline constexpr int32_t PathFileAccess = 75;        // "Path/File access error"
inline constexpr int32_t ObjectNotSet = 91;          // "Object variable or With block variable not set"
inline constexpr int32_t InvalidUseOfNull = 94;      // "Invalid use of Null"
inline constexpr int32_t CantCreateObject = 429;     // "ActiveX component can't create object"
inline constexpr int32_t NotSupported = 438;         // "Object doesn't support this property or method"
inline constexpr int32_t ArgumentNotOptional = 449;  // "Argument not optional"
inline constexpr int32_t ProjectNotTrusted = 1004;   // application-defined or object-defined error
}  // namespace vbErr

class Error : public std::exception {
 public:
  Error(int32_t number, std::string source, std::string description)
      : m_lNumber(number), m_sSource(std::move(source)), m_sDescription(std::move(description)) {}

  int32_t Number() const noexcept { return m_lNumber; }
  const std::string& Source() const noexcept { return m_sSource; }
  const std::string& Description() const noexcept { return m_sDescription; }

  const char* what() const noexcept override { return m_sDescription.c_str(); }

 private:
  int32_t m_lNumber;
  std::string m_sSource;
  std::string m_sDescription;
};

}  // namespace base
