#pragma once
// The texts the main window's unit shares with the device instance and the
// compiler, download and read-out libraries: folder and section names, file
// extensions and the SX version lines.
namespace MainConstants {

inline constexpr const char* DataFolder = "QOR";
inline constexpr const char* Compiler7700 = "Compiler7700";
inline constexpr const char* UserFirmware7700 = "UserFirmware7700";
inline constexpr const char* Default7700 = "Default7700";
inline constexpr const char* AppNumber7700 = "AppNumber7700";
inline constexpr const char* Compiler7704 = "Compiler7704";
inline constexpr const char* UserFirmware7704 = "UserFirmware7704";
inline constexpr const char* Default7704 = "Default7704";
inline constexpr const char* AppNumber7704 = "AppNumber7704";
inline constexpr const char* ExtPdf = "pdf";
inline constexpr const char* ExtVpe = "vpe";
inline constexpr const char* SxVersionFormat = "SX Version:%2d.%2d Typ:%s";
inline constexpr const char* GlobalParameter = "GlobalParameter";
inline constexpr const char* ExtGps = "gps";
inline constexpr const char* ExtTxt = "txt";
inline constexpr const char* ExtRtf = "rtf";
inline constexpr const char* ReconstructionFolder = "Reconstruction";
inline constexpr const char* ExtQvr = "qvr";
inline constexpr const char* ExtX19 = "x19";
inline constexpr const char* UserSoftware = "UserSoftware";
inline constexpr const char* BcuSoftware = "BcuSoftware";
inline constexpr const char* FirmwareId = "FirmwareId";
inline constexpr const char* SxVersionQor7700 = "SX Version: 1. 2 Typ:MIVO/Qor7700";

}  // namespace MainConstants
