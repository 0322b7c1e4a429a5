#include "platform/xlsx/ZipArchive.h"

#include <zip.h>

#include "platform/xlsx/FileError.h"

namespace xlsx {
namespace {

int g_failAtPart = 0;

std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

}  // namespace

ZipArchive::ZipArchive(const std::filesystem::path& file, const Limits& limits) : m_sFile(file.string()) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) {
    throw FileError(m_sFile, "", "File not found", com::vbErr::FileNotFound);
  }
  if (std::filesystem::is_directory(file, ec)) throw FileError(m_sFile, "", "is a folder, not a workbook");
  int code = 0;
  m_pZip = zip_open(m_sFile.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
  if (m_pZip == nullptr) {
    switch (code) {
      case ZIP_ER_NOZIP: throw FileError(m_sFile, "", "not a workbook (the file is not a zip package)");
      case ZIP_ER_INCONS: throw FileError(m_sFile, "", "damaged or truncated zip package");
      case ZIP_ER_OPEN:
      case ZIP_ER_READ:
        throw FileError(m_sFile, "", "cannot be read: " + ZipErrorText(code), com::vbErr::PathFileAccess);
      default: throw FileError(m_sFile, "", "not a readable zip package: " + ZipErrorText(code));
    }
  }
  const zip_int64_t count = zip_get_num_entries(m_pZip, 0);
  uint64_t total = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_pZip, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
      zip_discard(m_pZip);
      throw FileError(m_sFile, "", "damaged zip directory at entry " + std::to_string(i + 1));
    }
    Entry entry;
    entry.name = st.name;
    entry.size = st.size;
    entry.compressedSize = st.comp_size;
    entry.stored = st.comp_method == ZIP_CM_STORE;
    if (!entry.name.empty() && entry.name.back() == '/') {
      entry.name.clear();  // a folder entry: nothing to keep
    } else {
      std::string problem;
      if (entry.size > limits.maxPartBytes) {
        problem = "inflates to " + std::to_string(entry.size) + " bytes, more than the limit of " +
                  std::to_string(limits.maxPartBytes);
      } else if (entry.size > limits.ratioFloorBytes &&
                 entry.size / std::max<uint64_t>(entry.compressedSize, 1) > limits.maxRatio) {
        problem = "compressed " + std::to_string(entry.size / std::max<uint64_t>(entry.compressedSize, 1)) +
                  " to 1, beyond the limit of " + std::to_string(limits.maxRatio) + " to 1";
      }
      total += entry.size;
      if (problem.empty() && total > limits.maxTotalBytes) {
        problem = "the package inflates to more than the limit of " + std::to_string(limits.maxTotalBytes) + " bytes";
      }
      if (!problem.empty()) {
        zip_discard(m_pZip);
        throw FileError(m_sFile, entry.name, problem);
      }
    }
    m_aEntries.push_back(std::move(entry));
  }
}

ZipArchive::~ZipArchive() {
  if (m_pZip != nullptr) zip_discard(m_pZip);
}

int64_t ZipArchive::Find(std::string_view name) const {
  for (size_t i = 0; i < m_aEntries.size(); ++i) {
    if (m_aEntries[i].name == name) return static_cast<int64_t>(i);
  }
  return -1;
}

std::string ZipArchive::Read(size_t index) const {
  const Entry& entry = m_aEntries.at(index);
  zip_file_t* file = zip_fopen_index(m_pZip, index, 0);
  if (file == nullptr) {
    throw FileError(m_sFile, entry.name, std::string("cannot be read: ") + zip_strerror(m_pZip));
  }
  std::string data(entry.size, '\0');
  uint64_t done = 0;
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
  const zip_int64_t more = done == entry.size ? zip_fread(file, &extra, 1) : 0;
  const int closed = zip_fclose(file);
  if (done != entry.size) throw FileError(m_sFile, entry.name, "damaged data: shorter than its declared size");
  if (more > 0) throw FileError(m_sFile, entry.name, "damaged data: inflates past its declared size");
  if (more < 0 || closed != 0) throw FileError(m_sFile, entry.name, "damaged data: checksum or format error");
  return data;
}

ZipWriter::ZipWriter(const std::filesystem::path& file) : m_sFile(file.string()) {
  int code = 0;
  m_pZip = zip_open(m_sFile.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (m_pZip == nullptr) {
    throw FileError(m_sFile, "", "cannot be written: " + ZipErrorText(code), com::vbErr::PathFileAccess);
  }
}

ZipWriter::~ZipWriter() {
  if (m_pZip != nullptr) zip_discard(m_pZip);
}

void ZipWriter::FailAtPart(int n) { g_failAtPart = n; }

void ZipWriter::Add(std::string_view name, std::string data, bool stored) {
  ++m_nParts;
  if (g_failAtPart > 0 && m_nParts == g_failAtPart) {
    throw FileError(m_sFile, name, "cannot be written: injected failure", com::vbErr::PathFileAccess);
  }
  m_aData.push_back(std::move(data));
  const std::string& bytes = m_aData.back();
  zip_source_t* source = zip_source_buffer(m_pZip, bytes.data(), bytes.size(), 0);
  if (source == nullptr) throw FileError(m_sFile, name, std::string("cannot be written: ") + zip_strerror(m_pZip));
  const zip_int64_t index = zip_file_add(m_pZip, std::string(name).c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) {
    zip_source_free(source);
    throw FileError(m_sFile, name, std::string("cannot be written: ") + zip_strerror(m_pZip));
  }
  // Level 6, zlib's usual balance; libzip's own default is the slowest, best compression.
  zip_set_file_compression(m_pZip, static_cast<zip_uint64_t>(index), stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                           stored ? 0 : 6);
}

void ZipWriter::Commit() {
  if (zip_close(m_pZip) != 0) {
    const std::string why = zip_strerror(m_pZip);
    throw FileError(m_sFile, "", "cannot be written: " + why, com::vbErr::PathFileAccess);
  }
  m_pZip = nullptr;
  m_aData.clear();
}

}  // namespace xlsx
