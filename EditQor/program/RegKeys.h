/*
 * Holds the names under which settings are stored, as constants without any logic. A setting is
 * addressed by a section and a key together, so the same key text may stand in two sections. The
 * strings are the stored form: renaming a constant is harmless to existing files, while changing
 * its string makes values saved under the old name unreachable. Each constant is inline, so all
 * files that include the table share one definition.
 */
#pragma once
// The settings key table: the section and key names of the program's ini
// file (TMyRegistry). Sections carry kSectionPrefix in front of their names.
// Prefix keys (ToolName, Sprache, Extension, ...) are followed by a decimal
// index from 0.
namespace RegKeys {

// Part of each stored section name but not of the keys; a change here renames all sections at
// once, and settings already saved under the old names are no longer found.
inline constexpr const char* kSectionPrefix = "";

// Sections.
inline constexpr const char* Window = "Window";
inline constexpr const char* Options = "Options";
inline constexpr const char* Tools = "Tools";
inline constexpr const char* Initialisierung = "Initialisierung";
inline constexpr const char* Print = "Print";
inline constexpr const char* Download = "Download";
inline constexpr const char* Debug = "Debug";
// The same text is also the key base SpracheName. With index 0 the entry is the key Sprache0 in
// the section Sprache, so take care which of the two constants goes into which argument.
inline constexpr const char* Sprache = "Sprache";
inline constexpr const char* Ets = "Ets";
inline constexpr const char* InfoEx = "InfoEx";
inline constexpr const char* Reconstruction = "Reconstruction";

// Window.
inline constexpr const char* MainTop = "MainTop";
inline constexpr const char* MainLeft = "MainLeft";
inline constexpr const char* MainHeight = "MainHeight";
inline constexpr const char* MainWidth = "MainWidth";
inline constexpr const char* MainState = "MainState";
// The Verw keys lie in the same section as the Main keys, and only the beginning of the name keeps
// the two sets of positions and sizes apart.
inline constexpr const char* VerwTop = "VerwTop";
inline constexpr const char* VerwLeft = "VerwLeft";
inline constexpr const char* VerwHeight = "VerwHeight";
inline constexpr const char* VerwWidth = "VerwWidth";
inline constexpr const char* VerwState = "VerwState";
inline constexpr const char* TreeWidth = "TreeWidth";
inline constexpr const char* PreviewPosTop = "PreviewPosTop";
inline constexpr const char* PreviewPosLeft = "PreviewPosLeft";
inline constexpr const char* ShowPreview = "ShowPreview";

// Options.
inline constexpr const char* WorkDir = "WorkDir";
inline constexpr const char* SysDir = "SysDir";
inline constexpr const char* Logfile = "Logfile";
inline constexpr const char* AskOverwrite = "AskOverwrite";
inline constexpr const char* NoSysFile = "NoSysFile";
inline constexpr const char* AutoSave = "AutoSave";
inline constexpr const char* ShowDlgAbfrName = "ShowDlgAbfrName";
inline constexpr const char* AutoSaveMinuten = "AutoSaveMinuten";
inline constexpr const char* ToolAccess = "ToolAccess";
inline constexpr const char* VersionAnzahlStellen = "VersionAnzahlStellen";
inline constexpr const char* ShowQuickHelpIndex = "ShowQuickHelpIndex";
// The string is not spelled like the constant. It is the string that stands in the ini file, so
// keep it letter for letter.
inline constexpr const char* ColorGridCommon = "ColorGridCommmon";
inline constexpr const char* ColorGridTitle = "ColorGridTitle";
inline constexpr const char* ColorGridCell = "ColorGridCell";
inline constexpr const char* ColorGridCellReadOnly = "ColorGridCellReadOnly";
inline constexpr const char* Gitternetzlinien = "Gitternetzlinien";
inline constexpr const char* GridAutoSize = "GridAutoSize";
inline constexpr const char* GridColDefSize = "GridColDefSize";
inline constexpr const char* ShowGlobalParameterTag = "ShowGlobalParameterTag";
inline constexpr const char* FileCharTab = "FileCharTab";
inline constexpr const char* CharTabAdrStart = "CharTabAdrStart";
inline constexpr const char* CharTabAdrEnd = "CharTabAdrEnd";
inline constexpr const char* TableAutoCellActivate = "TableAutoCellActivate";
// Here too the stored key differs from the constant's name; search ini files for the string, not
// for TableAutoCellRow.
inline constexpr const char* TableAutoCellRow = "TabelAutoCellActivateRowNumber";
// This key is also the beginning of ShowQuickHelpIndex in the same section, so the two are told
// apart only when whole names are compared.
inline constexpr const char* ShowQuickHelp = "ShowQuickHelp";

// Tools (prefixes).
inline constexpr const char* ToolName = "ToolName";
// A prefix, not a complete key: the index follows without a separator, so the first entry is
// ToolParam0 and the eleventh ToolParam10.
inline constexpr const char* ToolParam = "ToolParam";
inline constexpr const char* ToolFile = "ToolFile";

// Resource monitor, print and download keys that no code reads.
inline constexpr const char* ResMonTop = "ResMonTop";
inline constexpr const char* ResMonLeft = "ResMonLeft";
// Complete key names, to be used without an index. The first entry is the beginning of all the
// others, so a test by prefix instead of by whole name would match the entire list.
inline constexpr const char* const ShowResMon[] = {
    "ShowResMon",       "ShowResMonRam",     "ShowResMonVerbindung", "ShowResMonGA",       "ShowResMonObjekte",
    "ShowResMonTexte",  "ShowResMon1Bit",    "ShowResMon2Bit",       "ShowResMon3Bit",     "ShowResMon4Bit",
    "ShowResMon5Bit",   "ShowResMon6Bit",    "ShowResMon7Bit",       "ShowResMon1Byte",    "ShowResMon2yte",
    "ShowResMon3yte",   "ShowResMon4yte",    "ShowResMon6te",        "ShowResMon8yte",     "ShowResMon10yte",
    "ShowResMon14Byte", "ShowResMonColWert", "ShowResMonColProz",    "ShowResMonColIntern"};
// Also complete names. ParamSeite and ParamZeile each begin a longer entry that ends in Alarm.
inline constexpr const char* const PrintKeys[] = {
    "Baum",       "Zeichensatz",      "Geraet",         "ParamSeite", "ParamSeiteAlarm",
    "ParamZeile", "ParamParamObjekt", "ParamZeileAlarm"};
inline constexpr const char* MaxRepeat = "MaxRepeat";
inline constexpr const char* UserMemAlles = "UserMemAlles";

// Keys of the module's ETS profile.
inline constexpr const char* BcuFirmwareVersion = "BcuFirmwareVersion";
inline constexpr const char* BcuFirmware = "BcuFirmware";
inline constexpr const char* UserFirmwareVersion = "UserFirmwareVersion";
inline constexpr const char* UserFirmware = "UserFirmware";

// Ets.
inline constexpr const char* EtsIniName = "EtsIniName";
inline constexpr const char* EtsUpdate = "EtsUpdate";
inline constexpr const char* PrintFileEnabled = "PrintFileEnabled";

// Initialisierung (key bases).
inline constexpr const char* CreateIniFile = "CreateIniFile";
inline constexpr const char* UserCreateIniFile = "UserCreateIniFile";
inline constexpr const char* Modus = "Modus";

// Debug.
inline constexpr const char* Priority = "Priority";
// The key Logfile is not in this section with the other Log keys but in Options.
inline constexpr const char* LogStart = "LogStart";
inline constexpr const char* LogFreigabe = "LogFreigabe";
inline constexpr const char* LogTime = "LogTime";

// Sprache.
inline constexpr const char* SpracheCount = "Count";
inline constexpr const char* SpracheName = "Sprache";
inline constexpr const char* SprachExt = "SprachExt";

// InfoEx.
inline constexpr const char* InfoExCount = "Count";
// A prefix like ToolName: the first key is Extension0. InfoExCount above has the same text as
// SpracheCount, and only the section separates the two.
inline constexpr const char* InfoExExtension = "Extension";

// Reconstruction.
inline constexpr const char* SaveRecoDataInFile = "SaveRecoDataInFile";
inline constexpr const char* MenueReadAndReconstructDeviceImage = "MenueReadAndReconstructDeviceImage";

// The data module's own keys of section "Ets" (ETS2's ini file and its group-address level).
inline constexpr const char* Ets20Ini = "Ets20Ini";
// These keys share the section Ets with EtsIniName, EtsUpdate and PrintFileEnabled, so a new key
// must differ from the names in both groups.
inline constexpr const char* GrpAdrLevelSection = "GrpAdrLevelSection";
inline constexpr const char* GrpAdrLevelName = "GrpAdrLevelName";

}  // namespace RegKeys
