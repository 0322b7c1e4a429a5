#pragma once
// The current error of the process, as a trap handler sees it (the platform's Err object).
// Handlers take the exception they caught into it; reporting components read it from here.
// There is one current error per thread.

#include <cstdint>
#include <exception>
#include <string>

#include "platform/com/Error.h"

namespace com {

class ErrObject {
 public:
  int32_t Number() const { return m_lNumber; }
  const std::string& Source() const { return m_sSource; }
  const std::string& Description() const { return m_sDescription; }
  void Number(int32_t value) { m_lNumber = value; }
  void Source(std::string value) { m_sSource = std::move(value); }
  void Description(std::string value) { m_sDescription = std::move(value); }

  void Clear();
  void Set(const Error& error);
  // Takes the exception being handled; anything that is not an Error becomes one, so that no
  // failure escapes the convention (out of memory keeps its own number).
  void SetFromException(std::exception_ptr exception);
  // Throws the current error as an Error.
  [[noreturn]] void Raise() const;
  [[noreturn]] void Raise(int32_t number, std::string source, std::string description);
  Error ToError() const { return Error(m_lNumber, m_sSource, m_sDescription); }

 private:
  int32_t m_lNumber = 0;
  std::string m_sSource;
  std::string m_sDescription;
};

// The current error of the calling thread.
ErrObject& Err();

// The Error that an exception stands for (see ErrObject::SetFromException).
Error ToError(std::exception_ptr exception);

}  // namespace com
