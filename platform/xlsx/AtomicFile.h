#pragma once
// Replacing a file so that at every moment it is either the old file or the whole new one, on
// the disk and not only in the cache, and so that an interrupted replacement leaves nothing
// behind for long.

#include <filesystem>
#include <functional>
#include <string_view>

namespace xlsx {

class AtomicFile {
 public:
  // The steps of a replacement, for tests that make one of them fail.
  enum class Step { Create, Write, Mode, Sync, Rename, SyncFolder };

  // Writes bytes to a temporary file beside the file (".NAME.tmp-XXXXXX", locked while it is
  // written), syncs it, gives it the old file's mode, renames it over the file and syncs the
  // folder. A link is kept: the file it points to is replaced. First removes the temporary
  // files that an interrupted replacement of the same file left and no running one holds
  // (unless the folder's lock cannot be had within two seconds).
  // Returns the file replaced. Fails with error 75 naming the file; unless the failure is the
  // last sync, the file is then as it was, and no temporary file is left.
  static std::filesystem::path Replace(const std::filesystem::path& file, std::string_view bytes);

  // The file a path names once its links are followed.
  static std::filesystem::path Target(const std::filesystem::path& file);
  // Whether a name in the folder of `file` is one of the temporary files that a replacement of
  // `file` makes: ours, ".NAME.tmp-XXXXXX", or the zip library's own beside it, with ".XXXXXX".
  static bool IsTemporaryName(const std::filesystem::path& file, std::string_view name);

  // For tests: called before each step; returning true makes the step fail as its system call
  // would. An empty hook turns it off.
  static void SetHook(std::function<bool(Step)> hook);
};

}  // namespace xlsx
