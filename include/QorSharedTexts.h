#pragma once
// The text constants that the compiler, the download and the device read-out
// share: profile section names per variant, file extensions, and the names
// of the x19 image sections.
namespace qortext {

inline constexpr const char* kQor = "QOR";
inline constexpr const char* kCompiler7700 = "Compiler7700";
inline constexpr const char* kUserFirmware7700 = "UserFirmware7700";
inline constexpr const char* kDefault7700 = "Default7700";
inline constexpr const char* kAppNumber7700 = "AppNumber7700";
inline constexpr const char* kCompiler7704 = "Compiler7704";
inline constexpr const char* kUserFirmware7704 = "UserFirmware7704";
inline constexpr const char* kDefault7704 = "Default7704";
inline constexpr const char* kAppNumber7704 = "AppNumber7704";
inline constexpr const char* kPdf = "pdf";
inline constexpr const char* kVpe = "vpe";
// An SX line with major and minor version, each right-aligned in two places, and a device type.
inline constexpr const char* kSxVersionTyp = "SX Version:%2d.%2d Typ:%s";
inline constexpr const char* kGlobalParameter = "GlobalParameter";
inline constexpr const char* kGps = "gps";
inline constexpr const char* kTxt = "txt";
inline constexpr const char* kRtf = "rtf";
inline constexpr const char* kReconstruction = "Reconstruction";
inline constexpr const char* kQvr = "qvr";
inline constexpr const char* kX19 = "x19";
inline constexpr const char* kUserSoftware = "UserSoftware";
inline constexpr const char* kBcuSoftware = "BcuSoftware";
inline constexpr const char* kFirmwareId = "FirmwareId";

}  // namespace qortext
