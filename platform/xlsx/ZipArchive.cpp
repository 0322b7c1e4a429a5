/*
 * Reads and writes zip packages through libzip. ZipArchive opens a file or a buffer, checks the
 * sizes declared in the directory against the limits before any part is inflated, and then serves
 * parts by index, inflated or still deflated. ZipWriter collects parts as libzip sources; their
 * bytes are pulled only when Finish closes the archive, so data passed to Add or AddDeflated must
 * stay alive until then. DeflatedSource and ComposedSource feed libzip through callbacks and
 * belong to it once their source exists.
 */
#include "platform/xlsx/ZipArchive.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "platform/xlsx/FileError.h"

namespace xlsx {
namespace {

// Shared by all writers; 0 or less turns the injected failure off.
int g_failAtPart = 0;

// The text is copied into a string before zip_error_fini, which may free what zip_error_strerror
// returned.
std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Why an entry's declared sizes are refused, or "".
std::string SizeProblem(const ZipArchive::Entry& entry, const Limits& limits) {
  if (entry.size > limits.maxPartBytes) {
    return "inflates to " + std::to_string(entry.size) + " bytes, more than the limit of " +
           std::to_string(limits.maxPartBytes);
  }
  // An entry declared as 0 bytes compressed is counted as 1, which avoids a division by zero. The
  // division drops the remainder: with a limit of 100 and 50 bytes packed, 5,049 bytes give 100
  // and pass, while 5,050 give 101 and are refused if they also exceed ratioFloorBytes.
  const uint64_t ratio = entry.size / std::max<uint64_t>(entry.compressedSize, 1);
  if (entry.size > limits.ratioFloorBytes && ratio > limits.maxRatio) {
    return "compressed " + std::to_string(ratio) + " to 1, beyond the limit of " + std::to_string(limits.maxRatio) +
           " to 1";
  }
  return "";
}

// A source of bytes that are deflated already: it says so in its stat, with the size and
// checksum they inflate to, so that libzip copies them into the package without inflating and
// compressing them again.
class DeflatedSource {
 public:
  // Keeps a view of the bytes, not a copy.
  DeflatedSource(std::string_view bytes, uint64_t size, uint32_t crc) : m_bytes(bytes), m_size(size), m_crc(crc) {
    zip_error_init(&m_error);
  }
  ~DeflatedSource() { zip_error_fini(&m_error); }

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    return static_cast<DeflatedSource*>(state)->Command(data, length, command);
  }

 private:
  zip_int64_t Command(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      // Opening starts again at the first byte, so the source can be read more than once.
      case ZIP_SOURCE_OPEN: m_offset = 0; return 0;
      case ZIP_SOURCE_READ: {
        // After the last byte this is 0, which tells libzip that the data has ended.
        const size_t n = std::min<size_t>(length, m_bytes.size() - m_offset);
        std::memcpy(data, m_bytes.data() + m_offset, n);
        m_offset += n;
        return static_cast<zip_int64_t>(n);
      }
      case ZIP_SOURCE_CLOSE: return 0;
      case ZIP_SOURCE_STAT: {
        // Yields null and sets m_error when libzip's buffer is too small for the struct.
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
        if (st == nullptr) return -1;
        zip_stat_init(st);
        // libzip heeds only the fields flagged here. The method and checksum must be among them
        // for it to take the bytes as deflated already.
        st->valid =
            ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
        st->size = m_size;
        st->comp_size = m_bytes.size();
        st->comp_method = ZIP_CM_DEFLATE;
        st->encryption_method = ZIP_EM_NONE;
        st->crc = m_crc;
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR: return zip_error_to_data(&m_error, data, length);
      // libzip sends this when it drops its last reference, so the object must come from new and
      // must not be used by its creator afterwards.
      case ZIP_SOURCE_FREE: delete this; return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default: zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
  }

  std::string_view m_bytes;
  uint64_t m_size;
  uint32_t m_crc;
  size_t m_offset = 0;
  zip_error_t m_error;
};

// A source whose bytes are composed as libzip reads them. Its size, which the entry's headers
// need before its data, is found by composing it once without keeping anything.
class ComposedSource {
 public:
  // `failure` gets the part's name and what its composer threw.
  ComposedSource(std::string name, std::function<ZipWriter::Composer()> start,
                 std::pair<std::string, std::string>* failure)
      : m_sName(std::move(name)), m_start(std::move(start)), m_failure(failure) {
    zip_error_init(&m_error);
  }
  ~ComposedSource() { zip_error_fini(&m_error); }

  static zip_int64_t Callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* self = static_cast<ComposedSource*>(state);
    // No exception may travel through libzip's C code. It is caught here, its text kept in
    // m_failure for Finish to report, and libzip sees an ordinary failed call.
    try {
      return self->Command(data, length, command);
    } catch (const std::bad_alloc&) {
      *self->m_failure = {self->m_sName, "out of memory"};
      zip_error_set(&self->m_error, ZIP_ER_MEMORY, 0);
    } catch (const std::exception& e) {
      *self->m_failure = {self->m_sName, e.what()};
      zip_error_set(&self->m_error, ZIP_ER_INTERNAL, 0);
    }
    return -1;
  }

 private:
  static constexpr size_t kPiece = size_t{64} * 1024;

  zip_int64_t Command(void* data, zip_uint64_t length, zip_source_cmd_t command) {
    switch (command) {
      // Each opening starts a new composer and forgets what was buffered, so the part is composed
      // again from its beginning.
      case ZIP_SOURCE_OPEN:
        m_composer = m_start();
        m_buffer.clear();
        m_offset = 0;
        m_bEnded = false;
        return 0;
      case ZIP_SOURCE_READ: return Read(static_cast<char*>(data), length);
      case ZIP_SOURCE_CLOSE:
        m_composer = nullptr;
        // Swapping with an empty string gives the memory back, where clear would keep the capacity
        // for as long as the source lives.
        std::string().swap(m_buffer);
        return 0;
      case ZIP_SOURCE_STAT: {
        zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, length, &m_error);
        if (st == nullptr) return -1;
        zip_stat_init(st);
        // Only the size can be stated in advance; libzip works out the checksum and the compressed
        // size as the data passes through.
        st->valid = ZIP_STAT_SIZE;
        st->size = Size();
        return sizeof(zip_stat_t);
      }
      case ZIP_SOURCE_ERROR: return zip_error_to_data(&m_error, data, length);
      case ZIP_SOURCE_FREE: delete this; return 0;
      case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
      default: zip_error_set(&m_error, ZIP_ER_OPNOTSUPP, 0); return -1;
    }
  }

  zip_int64_t Read(char* data, zip_uint64_t length) {
    // The composer is asked for more only when the buffer is used up, and never again once it has
    // reported its end. What exceeds length stays buffered for the next read.
    if (m_offset == m_buffer.size() && !m_bEnded) {
      m_buffer.clear();
      m_offset = 0;
      m_bEnded = !m_composer(m_buffer, std::max<size_t>(length, kPiece));
    }
    const size_t n = std::min<size_t>(length, m_buffer.size() - m_offset);
    std::memcpy(data, m_buffer.data() + m_offset, n);
    m_offset += n;
    return static_cast<zip_int64_t>(n);
  }

  uint64_t Size() {
    // The result is kept, since libzip may ask for the stat several times and each count composes
    // the whole part. The start function must therefore give the same bytes on every call, or the
    // stated size would not fit the data.
    if (!m_size) {
      Composer composer = m_start();
      uint64_t size = 0;
      std::string piece;
      for (piece.clear(); composer(piece, kPiece); piece.clear()) size += piece.size();
      m_size = size;
    }
    return *m_size;
  }

  using Composer = ZipWriter::Composer;
  std::string m_sName;
  std::function<Composer()> m_start;
  // Points into the ZipWriter, which must outlive the source.
  std::pair<std::string, std::string>* m_failure;
  Composer m_composer;
  std::string m_buffer;
  size_t m_offset = 0;
  bool m_bEnded = false;
  std::optional<uint64_t> m_size;
  zip_error_t m_error;
};

}  // namespace

ZipArchive::ZipArchive(const std::filesystem::path& file, const Limits& limits) : m_sFile(file.string()) {
  std::error_code ec;
  // With the error code form, a failing query also counts as not found instead of throwing a
  // filesystem error.
  if (!std::filesystem::exists(file, ec)) {
    throw FileError(m_sFile, "", "File not found", com::vbErr::FileNotFound);
  }
  if (std::filesystem::is_directory(file, ec)) throw FileError(m_sFile, "", "is a folder, not a workbook");
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_file_create(m_sFile.c_str(), 0, -1, &error);
  if (source == nullptr) {
    // The code is taken out before zip_error_fini clears the error.
    const int code = zip_error_code_zip(&error);
    zip_error_fini(&error);
    throw FileError(m_sFile, "", "cannot be read: " + ZipErrorText(code), com::vbErr::PathFileAccess);
  }
  zip_error_fini(&error);
  Open(source, ZIP_RDONLY | ZIP_CHECKCONS, limits);
}

// The buffer is neither copied nor freed by libzip, so the caller must keep the bytes alive as
// long as the archive.
ZipArchive::ZipArchive(std::string_view bytes, std::string name, const Limits& limits) : m_sFile(std::move(name)) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_error_fini(&error);
  if (source == nullptr) throw FileError(m_sFile, "", "cannot be read: out of memory", com::vbErr::OutOfMemory);
  Open(source, ZIP_RDONLY | ZIP_CHECKCONS, limits);
}

void ZipArchive::Open(zip_source* source, int flags, const Limits& limits) {
  zip_error_t error;
  zip_error_init(&error);
  m_pZip = zip_open_from_source(source, flags, &error);
  const int code = zip_error_code_zip(&error);
  zip_error_fini(&error);
  if (m_pZip == nullptr) {
    // A failed open leaves the source with the caller; after a successful one it belongs to the
    // archive and must not be freed here.
    zip_source_free(source);
    switch (code) {
      case ZIP_ER_NOZIP: throw FileError(m_sFile, "", "not a workbook (the file is not a zip package)");
      case ZIP_ER_INCONS: throw FileError(m_sFile, "", "damaged or truncated zip package");
      case ZIP_ER_EXISTS: throw FileError(m_sFile, "", "damaged zip package: it holds a part twice");
      case ZIP_ER_OPEN:
      case ZIP_ER_READ:
        throw FileError(m_sFile, "", "cannot be read: " + ZipErrorText(code), com::vbErr::PathFileAccess);
      default: throw FileError(m_sFile, "", "not a readable zip package: " + ZipErrorText(code));
    }
  }
  // Open runs inside a constructor, and the destructor does not run after a constructor throws, so
  // the handle must be released here.
  try {
    ReadDirectory(limits);
  } catch (...) {
    zip_discard(m_pZip);
    m_pZip = nullptr;
    throw;
  }
}

// Fills m_aEntries and m_index from the directory alone. It refuses a part that is too large or
// too strongly compressed, and then the package as a whole by the sums of both sizes.
void ZipArchive::ReadDirectory(const Limits& limits) {
  const zip_int64_t count = zip_get_num_entries(m_pZip, 0);
  m_aEntries.reserve(static_cast<size_t>(std::max<zip_int64_t>(count, 0)));
  uint64_t total = 0;
  uint64_t totalCompressed = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_pZip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      throw FileError(m_sFile, "", "damaged zip directory at entry " + std::to_string(i + 1));
    }
    Entry entry;
    entry.name = st.name;
    entry.size = st.size;
    entry.compressedSize = st.comp_size;
    entry.crc = st.crc;
    entry.stored = st.comp_method == ZIP_CM_STORE;
    // Marks entries whose bytes ReadDeflated may hand out as they are: deflated, with a known
    // checksum and not encrypted. A missing encryption field counts as not encrypted.
    entry.deflated = st.comp_method == ZIP_CM_DEFLATE && (st.valid & ZIP_STAT_CRC) != 0 &&
                     (!(st.valid & ZIP_STAT_ENCRYPTION_METHOD) || st.encryption_method == ZIP_EM_NONE);
    if (!entry.name.empty() && entry.name.back() == '/') {
      entry.name.clear();  // a folder entry: nothing to keep
    } else {
      std::string problem = SizeProblem(entry, limits);
      total += entry.size;
      totalCompressed += entry.compressedSize;
      // A problem of the part itself takes precedence in the message over the total.
      if (problem.empty() && total > limits.maxTotalBytes) {
        problem = "the package inflates to more than the limit of " + std::to_string(limits.maxTotalBytes) + " bytes";
      }
      if (!problem.empty()) throw FileError(m_sFile, entry.name, problem);
      m_index.emplace(entry.name, m_aEntries.size());
    }
    // Folder entries are stored too, though not indexed, so that a position in m_aEntries stays
    // equal to libzip's entry index. Read depends on this.
    m_aEntries.push_back(std::move(entry));
  }
  // Many parts each just below the floor of the ratio check inflate as far as one large one.
  const uint64_t ratio = total / std::max<uint64_t>(totalCompressed, 1);
  if (total > limits.ratioFloorBytes && ratio > limits.maxRatio) {
    throw FileError(m_sFile, "",
                    "the package is compressed " + std::to_string(ratio) + " to 1 in all, beyond the limit of " +
                        std::to_string(limits.maxRatio) + " to 1");
  }
}

ZipArchive::~ZipArchive() {
  if (m_pZip != nullptr) zip_discard(m_pZip);
}

// Names must match exactly, including case; a folder entry is never found.
int64_t ZipArchive::Find(std::string_view name) const {
  const auto it = m_index.find(std::string(name));
  return it == m_index.end() ? -1 : static_cast<int64_t>(it->second);
}

// Reads a whole part and holds it to its declared size in both directions. An index out of range
// throws from at().
std::string ZipArchive::Read(size_t index) const {
  const Entry& entry = m_aEntries.at(index);
  zip_file_t* file = zip_fopen_index(m_pZip, index, 0);
  if (file == nullptr) {
    throw FileError(m_sFile, entry.name, std::string("cannot be read: ") + zip_strerror(m_pZip));
  }
  std::string data(entry.size, '\0');
  uint64_t done = 0;
  // One zip_fread may return less than asked for, so it is repeated until the declared size is
  // reached or the data ends.
  while (done < entry.size) {
    const zip_int64_t n = zip_fread(file, data.data() + done, entry.size - done);
    if (n < 0) {
      const std::string why = zip_file_strerror(file);
      zip_fclose(file);
      throw FileError(m_sFile, entry.name, "damaged data: " + why);
    }
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
  }
  char extra = 0;
  // One byte more is asked for after the declared size. A result above 0 means the data goes on,
  // and 0 is the proper end. Reaching that end is also what makes libzip compare the checksum,
  // which reports a mismatch as a negative result.
  const zip_int64_t more = done == entry.size ? zip_fread(file, &extra, 1) : 0;
  const int closed = zip_fclose(file);
  if (done != entry.size) throw FileError(m_sFile, entry.name, "damaged data: shorter than its declared size");
  if (more > 0) throw FileError(m_sFile, entry.name, "damaged data: inflates past its declared size");
  if (more < 0 || closed != 0) throw FileError(m_sFile, entry.name, "damaged data: checksum or format error");
  return data;
}

// Returns the compressed bytes untouched, in the form AddDeflated takes together with the entry's
// size and crc. As nothing is inflated, the checksum is not compared here.
std::string ZipArchive::ReadDeflated(size_t index) const {
  const Entry& entry = m_aEntries.at(index);
  zip_file_t* file = entry.deflated ? zip_fopen_index(m_pZip, index, ZIP_FL_COMPRESSED) : nullptr;
  if (file == nullptr) {
    throw FileError(m_sFile, entry.name, std::string("cannot be read as stored: ") + zip_strerror(m_pZip));
  }
  std::string data(entry.compressedSize, '\0');
  uint64_t done = 0;
  while (done < entry.compressedSize) {
    const zip_int64_t n = zip_fread(file, data.data() + done, entry.compressedSize - done);
    // An error and an early end both leave done short, and the length test below reports either.
    if (n <= 0) break;
    done += static_cast<uint64_t>(n);
  }
  zip_fclose(file);
  if (done != entry.compressedSize)
    throw FileError(m_sFile, entry.name, "damaged data: shorter than its declared size");
  return data;
}

// The package is built in memory: an empty buffer source serves as the archive's file and grows
// when the archive is closed.
ZipWriter::ZipWriter(std::string name) : m_sName(std::move(name)) {
  zip_error_t error;
  zip_error_init(&error);
  m_pSource = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (m_pSource != nullptr) {
    // Kept past zip_close, which writes the package into it.
    zip_source_keep(m_pSource);
    m_pZip = zip_open_from_source(m_pSource, ZIP_CREATE | ZIP_TRUNCATE, &error);
  }
  const int code = zip_error_code_zip(&error);
  zip_error_fini(&error);
  if (m_pZip == nullptr) {
    if (m_pSource != nullptr) zip_source_free(m_pSource);
    throw FileError(m_sName, "", "cannot be written: " + ZipErrorText(code), com::vbErr::PathFileAccess);
  }
}

// After a successful Finish only the kept reference to the buffer is left. A writer given up
// earlier also discards the archive, which releases the sources added so far without writing them.
ZipWriter::~ZipWriter() {
  if (m_pZip != nullptr) zip_discard(m_pZip);
  if (m_pSource != nullptr) zip_source_free(m_pSource);
}

// n counts from 1 within each writer and stays in force until it is set again.
void ZipWriter::FailAtPart(int n) { g_failAtPart = n; }

void ZipWriter::Add(std::string_view name, std::string_view data, bool stored) {
  AddSource(name, zip_source_buffer(m_pZip, data.data(), data.size(), 0), false, stored);
}

void ZipWriter::AddDeflated(std::string_view name, std::string_view deflated, uint64_t size, uint32_t crc) {
  auto* state = new DeflatedSource(deflated, size, crc);
  zip_source_t* source = zip_source_function(m_pZip, &DeflatedSource::Callback, state);
  // Without a source libzip never took the state over, so it is freed here; AddSource then throws
  // for the null source.
  if (source == nullptr) delete state;
  AddSource(name, source, true, false);
}

// Nothing is composed yet. start is called while Finish runs, so whatever it refers to must live
// until then.
void ZipWriter::AddComposed(std::string_view name, std::function<Composer()> start) {
  auto* state = new ComposedSource(std::string(name), std::move(start), &m_failure);
  zip_source_t* source = zip_source_function(m_pZip, &ComposedSource::Callback, state);
  if (source == nullptr) delete state;
  AddSource(name, source, false, false);
}

// Takes the source over: it is freed here when it cannot be added.
void ZipWriter::AddSource(std::string_view name, zip_source* source, bool keepCompression, bool stored) {
  // Counted before any check, so the number matches the order of the Add calls even when one of
  // them fails.
  ++m_nParts;
  if (source == nullptr) throw FileError(m_sName, name, std::string("cannot be written: ") + zip_strerror(m_pZip));
  if (g_failAtPart > 0 && m_nParts == g_failAtPart) {
    zip_source_free(source);
    throw FileError(m_sName, name, "cannot be written: injected failure", com::vbErr::PathFileAccess);
  }
  // Without the overwrite flag, libzip refuses a name already in the package. On success the
  // source belongs to the archive.
  const zip_int64_t index = zip_file_add(m_pZip, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    throw FileError(m_sName, name, std::string("cannot be written: ") + zip_strerror(m_pZip));
  }
  // Bytes deflated already keep the method their source states; the others get level 6,
  // zlib's usual balance (libzip's own default is the slowest, best compression).
  if (keepCompression) return;
  zip_set_file_compression(m_pZip, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                           stored ? 0 : 6);
}

// Closing the archive is what reads the sources, compresses them and writes the package into
// m_pSource, so errors of composed parts surface here. After success m_pZip is null, so no part
// may be added and Finish may not be called again.
std::string ZipWriter::Finish() {
  if (zip_close(m_pZip) != 0) {
    const std::string why = zip_strerror(m_pZip);
    // When a composer threw, its own message and part name say more than libzip's general error.
    if (!m_failure.first.empty()) {
      throw FileError(m_sName, m_failure.first, "cannot be written: " + m_failure.second, com::vbErr::PathFileAccess);
    }
    throw FileError(m_sName, "", "cannot be written: " + why, com::vbErr::PathFileAccess);
  }
  // A successful zip_close has freed the handle; left set, the destructor would discard it a
  // second time.
  m_pZip = nullptr;
  std::string bytes;
  zip_stat_t st;
  zip_stat_init(&st);
  // The source can still be read because the constructor kept a reference that zip_close did not
  // release.
  if (zip_source_stat(m_pSource, &st) != 0 || zip_source_open(m_pSource) != 0) {
    throw FileError(m_sName, "", "cannot be written: the package in memory cannot be read", com::vbErr::PathFileAccess);
  }
  bytes.resize(st.size);
  const zip_int64_t n = zip_source_read(m_pSource, bytes.data(), st.size);
  zip_source_close(m_pSource);
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) {
    throw FileError(m_sName, "", "cannot be written: the package in memory cannot be read", com::vbErr::PathFileAccess);
  }
  return bytes;
}

}  // namespace xlsx
