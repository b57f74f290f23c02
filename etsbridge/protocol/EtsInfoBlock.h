#pragma once
// The reply block of FKT_GetEtsInfo: little-endian, texts NUL-terminated
// within their room. The last 52 bytes are ETS2's fixed file-information
// record (signature, structure version, file version MS and LS, product
// version MS and LS, ...).
#include <cstddef>

namespace etsinfo {

inline constexpr std::size_t kSize = 836;
inline constexpr std::size_t kVersion = 0;  // 32 bits
inline constexpr std::size_t kWorkDir = 4;
inline constexpr std::size_t kDirRoom = 260;
inline constexpr std::size_t kLibraryDir = kWorkDir + kDirRoom;
inline constexpr std::size_t kModuleName = kLibraryDir + kDirRoom;
inline constexpr std::size_t kModuleRoom = 256;
inline constexpr std::size_t kFirstNumber = kModuleName + kModuleRoom;  // 16 bits
inline constexpr std::size_t kSecondNumber = kFirstNumber + 2;          // 16 bits
inline constexpr std::size_t kFileVersion = kSecondNumber + 2;
inline constexpr std::size_t kFileVersionSize = 52;

// Words of the file-information record, as byte offsets into the block.
inline constexpr std::size_t kFileSignature = kFileVersion;
inline constexpr std::size_t kFileStructVersion = kFileVersion + 4;
inline constexpr std::size_t kFileVersionMs = kFileVersion + 8;
inline constexpr std::size_t kFileVersionLs = kFileVersion + 12;
inline constexpr std::size_t kProductVersionMs = kFileVersion + 16;
inline constexpr std::size_t kProductVersionLs = kFileVersion + 20;

static_assert(kModuleName == 524 && kFirstNumber == 780 && kFileVersion == 784);
static_assert(kFileVersion + kFileVersionSize == kSize);

}  // namespace etsinfo
