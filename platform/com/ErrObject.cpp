#include "platform/com/ErrObject.h"

#include <new>
#include <stdexcept>

namespace com {

void ErrObject::Clear() {
  m_lNumber = 0;
  m_sSource.clear();
  m_sDescription.clear();
}

void ErrObject::Set(const Error& error) {
  m_lNumber = error.Number();
  m_sSource = error.Source();
  m_sDescription = error.Description();
}

void ErrObject::SetFromException(std::exception_ptr exception) { Set(com::ToError(exception)); }

void ErrObject::Raise() const { throw ToError(); }

void ErrObject::Raise(int32_t number, std::string source, std::string description) {
  m_lNumber = number;
  m_sSource = std::move(source);
  m_sDescription = std::move(description);
  throw ToError();
}

ErrObject& Err() {
  // One per thread: a failure on a worker thread is taken into its own current error, and
  // reaches the thread that waits for it as the exception it carries.
  thread_local ErrObject err;
  return err;
}

Error ToError(std::exception_ptr exception) {
  try {
    std::rethrow_exception(exception);
  } catch (const Error& e) {
    return e;
  } catch (const std::bad_alloc&) {
    return Error(vbErr::OutOfMemory, "", "Out of memory");
  } catch (const std::exception& e) {
    return Error(vbErr::InternalError, "", e.what());
  } catch (...) {
    return Error(vbErr::InternalError, "", "Internal error");
  }
}

}  // namespace com
