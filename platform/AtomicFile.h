#pragma once
// Whole-file writes that never leave half a file: the bytes go to a temporary
// file beside the target, which is then renamed into place. Every file the
// program writes whole goes this one way.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "Exception.h"

namespace platform {

// A file the system refused to read or write: the path and the system's error number (errno) with the message.
class FileError : public Exception {
 public:
  FileError(AnsiString message, std::string path, int code)
      : Exception(std::move(message)), Path(std::move(path)), Code(code) {}
  std::string Path;
  int Code;
  // A file refused for its size (EFBIG) by a bounded read: its size and the bound of its kind, Size > Limit.
  std::uintmax_t Size = 0;
  std::uintmax_t Limit = 0;
  bool beyondLimit() const { return Code == EFBIG && Size > Limit; }
};

// Throws FileError with the path and the system's reason when the file cannot
// be written; the target is then as it was. The temporary file is made new in
// the target's folder (never an existing name, never through a link) under a
// name of its own whose length does not depend on the target's, so that every
// name the folder takes can be written: ".qor-", six letters or digits, ".tmp".
// Its writer holds it open, locked, while it writes, and removes it on failure.
// A new file gets the mode the system gives every new file (0666 less the
// umask); a file replaced keeps its mode, and its owner and group where the
// user may give them (root replacing another user's file leaves it his).
// A name whose file is no plain file is refused before anything is made (writeTargetFailure).
void writeFileAtomically(const std::string& path, std::string_view bytes);
// Why a whole-file write of the name is refused for what stands there, as the
// system's error number; 0 when nothing is there, a plain file, or a link that
// leads to a plain file (the file written then takes the link's place, with
// the mode of the file it led to). The write replaces what stands at the name
// and would take its mode: EISDIR for a folder, ENXIO for what is no plain
// file (a device, a pipe, a socket), also at a link's end, for a link that
// leads nowhere and for one to a process's open file (/dev/stdin, /dev/fd/N),
// ELOOP for links that lead round in a loop. The same for every writer of a
// name a user, ETS2 or the settings give, and for the checks before a run.
int writeTargetFailure(const std::string& path);
// While it lives, every whole-file write of the file, or of any file in the
// folder, fails with the code where the system's error would: before its
// first byte (the folder refuses the file), or with bytesTaken, after that
// many bytes went into the temporary file (a disk that fills during the
// write, or as it is flushed when they are all). For tests that run as root too, who may write where others may not.
class WriteFailureScope {
 public:
  WriteFailureScope(std::string fileOrFolder, int code);
  WriteFailureScope(std::string fileOrFolder, int code, std::size_t bytesTaken);
  ~WriteFailureScope();
  WriteFailureScope(const WriteFailureScope&) = delete;
  WriteFailureScope& operator=(const WriteFailureScope&) = delete;

 private:
  std::string place_;
};
// The system's error number with which a whole-file write into the folder
// would fail before its first byte (the folder cannot be searched or written,
// or a write-failure scope holds it that fails before the first byte); 0 when
// it takes a file.
int folderWriteFailure(const std::string& folder);
// Removes from the folder (not below it) the temporary files of
// writeFileAtomically that a process killed midway left: files named in the
// writer's own form (".qor-", six letters or digits, ".tmp"), plain files of
// the running user that no process holds open (locked or not) and that are
// older than kStaleTemporarySeconds, and nothing else: a name of any other
// form may be a user's file. A missing folder, or a folder name that is a
// link, has none. Answers how many went.
inline constexpr int kStaleTemporarySeconds = 10;
std::size_t removeStaleTemporaryFiles(const std::string& folder);
// Whether the system's error number says that nothing is at the path (no
// file, or a file in place of a folder on the way), as opposed to something
// there that cannot be read.
bool isMissing(int code);
// Whether nothing is at the path, nor at the end of a link there.
bool fileMissing(const std::string& path);
// Throws FileError when the file cannot be read.
std::string readWholeFile(const std::string& path);
// A file the user, ETS2 or the settings named, which must be a plain file
// and, whole, at most limit bytes: throws FileError with the system's reason
// where it is not (EISDIR for a folder, ENXIO for a pipe, socket or device,
// EFBIG with its size and the limit for a file beyond it, told before a byte
// is read) or cannot be read. It never waits: a pipe without a writer is
// opened without waiting for one, and refused.
inline constexpr std::uintmax_t kNoFileLimit = UINTMAX_MAX;
std::string readNamedFile(const std::string& path, std::uintmax_t limit = kNoFileLimit);
// The same read: false (out empty, errno the reason) where readNamedFile throws.
bool tryReadNamedFile(const std::string& path, std::string& out, std::uintmax_t limit = kNoFileLimit);
// The same read: false (out empty) when nothing is at the path; throws
// FileError where something is there that it refuses or cannot read.
bool readNamedFileIfPresent(const std::string& path, std::string& out, std::uintmax_t limit = kNoFileLimit);
// While it lives, every read of the file, or of any file in the folder, fails
// where the system's error would with the code: no permission (EACCES) or a
// failing disk (EIO) for tests that run as root too.
class ReadFailureScope {
 public:
  ReadFailureScope(std::string fileOrFolder, int code);
  ~ReadFailureScope();
  ReadFailureScope(const ReadFailureScope&) = delete;
  ReadFailureScope& operator=(const ReadFailureScope&) = delete;

 private:
  std::string place_;
};
// Answers false (and leaves out empty) when the file does not exist or cannot be read.
bool tryReadWholeFile(const std::string& path, std::string& out);
// Answers false (and leaves out empty) when the file does not exist; throws
// FileError when it exists but cannot be read, which is not the same: a file
// that is there must never be taken as empty and written over.
bool readWholeFileIfPresent(const std::string& path, std::string& out);

}  // namespace platform
