/*
 * Gives both ends of the ETS2 exchange one set of 16-bit numbers and a compile-time way back from
 * a number to its constant's spelling. A code enters functionName as a plain integer, is searched
 * for in kFunctionNames and leaves as a pointer to a string literal. codesAreUnique walks the same
 * table inside a static_assert, so a number used by two rows stops the build wherever the header
 * is included. A new code therefore takes two edits, the constant and its row; a constant without
 * a row still compiles, but its name comes back empty. The remaining constants fix the layout of
 * the export block and the values of project data reads.
 */
#pragma once
// The numbers of the ETS2 message protocol: function codes of the requests
// (the type tag of their WM_COPYDATA blocks and of the replies), command codes
// of ETS2's commands, and the values that travel in the blocks.
#include <cstddef>
#include <cstdint>
#include <iterator>

// Requests of the system to ETS2.
inline constexpr std::uint16_t FKT_GetEtsInfo = 1000;
// A write is complete with ETS2's acknowledgement. A read also needs a reply block under its own
// code: four bytes, a 32-bit length, then that many bytes.
inline constexpr std::uint16_t FKT_ClBlobWrite = 2100;
inline constexpr std::uint16_t FKT_ClBlobRead = 2101;
// The code of a Dal read picks the kind of record; which record of that kind is meant is told by
// the access mode, DAL_FIRST, DAL_NEXT or DAL_BYID.
inline constexpr std::uint16_t FKT_DalGetDeviceData = 3100;
inline constexpr std::uint16_t FKT_DalGetDeviceObjectData = 3101;
inline constexpr std::uint16_t FKT_DalGetDeviceParamData = 3102;
inline constexpr std::uint16_t FKT_DalGetDeviceProgData = 3103;
inline constexpr std::uint16_t FKT_DalGetCommunicationObjectData = 3200;
inline constexpr std::uint16_t FKT_DalGetParameterData = 3201;
inline constexpr std::uint16_t FKT_DalGetSubGroupToObjectData = 3202;
inline constexpr std::uint16_t FKT_DalGetLineData = 3203;
inline constexpr std::uint16_t FKT_DalGetAreaData = 3204;
inline constexpr std::uint16_t FKT_DalGetMainGroupData = 3300;
inline constexpr std::uint16_t FKT_DalGetMiddleGroupData = 3301;
inline constexpr std::uint16_t FKT_DalGetSubGroupData = 3302;
inline constexpr std::uint16_t FKT_DalGetProjectData = 3400;
inline constexpr std::uint16_t FKT_DalGetProgramDescriptionData = 3401;
inline constexpr std::uint16_t FKT_CoSetDeviceParameterValueLong = 4100;
inline constexpr std::uint16_t FKT_CoLinkObjectToSubGroup = 4101;
inline constexpr std::uint16_t FKT_CoUnlinkObjectFromSubGroup = 4102;
inline constexpr std::uint16_t FKT_CoCreateGroupAddress = 4103;
// The string form of the parameter write is 4104 and not the neighbour of the long form at 4100,
// because 4101 to 4103 belong to links and group addresses. Numbers can't be derived from the
// order of the names.
inline constexpr std::uint16_t FKT_CoSetDeviceParameterValueString = 4104;
inline constexpr std::uint16_t FKT_CoMeterDlgOpen = 4200;
inline constexpr std::uint16_t FKT_CoMeterDlgClose = 4201;
inline constexpr std::uint16_t FKT_CoMeterSetPosition = 4202;
inline constexpr std::uint16_t FKT_CoMeterSetCaption = 4203;
inline constexpr std::uint16_t FKT_CoMeterSetText = 4204;
inline constexpr std::uint16_t FKT_CoMeterSetText1 = 4205;
// Once the link is no longer ready, the call for this code shows an error box, while
// CoMeterSetText in the same state stays silent.
inline constexpr std::uint16_t FKT_CoMeterSetText2 = 4206;
inline constexpr std::uint16_t FKT_EibExecuteProcedure = 5100;
// Easily mistaken for FKT_CdiDoDownload2: 5101 is a request that goes to ETS2, 1501 is a command
// that comes from it.
inline constexpr std::uint16_t FKT_EibDbDoDownload2 = 5101;
inline constexpr std::uint16_t FKT_EibGetRomMask = 5102;
inline constexpr std::uint16_t FKT_EibSetAddress = 5200;
inline constexpr std::uint16_t FKT_EibStartComm = 5201;
inline constexpr std::uint16_t FKT_EibStopComm = 5202;
inline constexpr std::uint16_t FKT_EibResetEibBcu = 5203;
inline constexpr std::uint16_t FKT_EibWriteMem = 5300;
inline constexpr std::uint16_t FKT_EibReadMem = 5301;
inline constexpr std::uint16_t FKT_EibWriteMemBlock = 5302;
inline constexpr std::uint16_t FKT_EibReadMemBlock = 5303;
inline constexpr std::uint16_t FKT_EibWriteUserMemBlock = 5304;
inline constexpr std::uint16_t FKT_EibReadUserMemBlock = 5305;
inline constexpr std::uint16_t FKT_EibWriteEibProperty = 5400;
inline constexpr std::uint16_t FKT_EibWriteEibCtrlProperty = 5401;
inline constexpr std::uint16_t FKT_EibReadEibProperty = 5402;
// The Sql setters run from 6000 to 6014 without a gap, so 6015 is the next number free in this
// table.
inline constexpr std::uint16_t FKT_SqlSetCommObjectFunction = 6000;
inline constexpr std::uint16_t FKT_SqlSetCommObjectName = 6001;
inline constexpr std::uint16_t FKT_SqlSetCommObjectNumber = 6002;
inline constexpr std::uint16_t FKT_SqlSetDeviceObjectCommFlag = 6003;
inline constexpr std::uint16_t FKT_SqlSetDeviceObjectNumber = 6004;
inline constexpr std::uint16_t FKT_SqlSetDeviceObjectReadFlag = 6005;
inline constexpr std::uint16_t FKT_SqlSetDeviceObjectTransFlag = 6006;
inline constexpr std::uint16_t FKT_SqlSetDeviceObjectType = 6007;
inline constexpr std::uint16_t FKT_SqlSetDeviceObjectUpdateFlag = 6008;
inline constexpr std::uint16_t FKT_SqlSetDeviceObjectVisible = 6009;
inline constexpr std::uint16_t FKT_SqlSetDeviceObjectWriteFlag = 6010;
inline constexpr std::uint16_t FKT_SqlSetMainGroupName = 6011;
inline constexpr std::uint16_t FKT_SqlSetMiddleGroupName = 6012;
inline constexpr std::uint16_t FKT_SqlSetSubGroupName = 6013;
inline constexpr std::uint16_t FKT_SqlSetSubGroupToObjectSendFlag = 6014;

// Commands of ETS2 to the system.
inline constexpr std::uint16_t FKT_CdiCreateDevice = 1100;
inline constexpr std::uint16_t FKT_CdiDeleteDevice = 1101;
// The answer to an export is the command's own block, sent back under this code with the file list
// filled in, and not the command return that carries a result number.
inline constexpr std::uint16_t FKT_CdiExportDevice = 1102;
inline constexpr std::uint16_t FKT_CdiImportDevice = 1103;
inline constexpr std::uint16_t FKT_CdiEditDevice = 1200;
inline constexpr std::uint16_t FKT_CdiEditParameters = 1201;
inline constexpr std::uint16_t FKT_CdiEditObject = 1202;
// Link and unlink have the same 12-byte block layout and are worked off by one common command
// thread, so they keep their order among each other.
inline constexpr std::uint16_t FKT_CdiLinkObjToSubGroup = 1300;
inline constexpr std::uint16_t FKT_CdiUnlinkObjFromSubGroup = 1301;
inline constexpr std::uint16_t FKT_CdiCheckDevice = 1400;
inline constexpr std::uint16_t FKT_CdiCheckTableSizes = 1401;
// Its block may be longer than the 24 bytes the fields need; bytes beyond them are accepted and
// ignored.
inline constexpr std::uint16_t FKT_CdiDoDownload2 = 1501;
inline constexpr std::uint16_t FKT_CdiDoUnload = 1600;
inline constexpr std::uint16_t FKT_CdiDoReset = 1601;
inline constexpr std::uint16_t FKT_CdiShowDeviceInfo = 1602;
inline constexpr std::uint16_t FKT_CdiShowDeviceMemory = 1603;
inline constexpr std::uint16_t FKT_CdiSwitchLed = 1604;
inline constexpr std::uint16_t FKT_CdiCopyDevice = 1605;
// The slot for this command exists in TEts2Cdi_Extended1. A plain TEts2Cdi accepts the block and
// sends no answer.
inline constexpr std::uint16_t FKT_CdiDoReconstruct = 1700;
inline constexpr std::uint16_t FKT_CdiDoPrint = 1701;

// The codes' names, as the link's step texts spell them.
struct FunctionName {
  // Key of the lookup; must be unique over requests and commands together, since both directions
  // share the table.
  std::uint16_t code;
  // Points to a string literal, so it stays valid for the whole run and must not be freed.
  const char* name;
};
// The length is deduced from the rows, so a row added here is at once part of both the lookup and
// the uniqueness check. The order of the rows has no effect on the result as long as the codes
// differ.
inline constexpr FunctionName kFunctionNames[] = {
    {FKT_GetEtsInfo, "FKT_GetEtsInfo"},
    {FKT_ClBlobWrite, "FKT_ClBlobWrite"},
    {FKT_ClBlobRead, "FKT_ClBlobRead"},
    {FKT_DalGetDeviceData, "FKT_DalGetDeviceData"},
    {FKT_DalGetDeviceObjectData, "FKT_DalGetDeviceObjectData"},
    {FKT_DalGetDeviceParamData, "FKT_DalGetDeviceParamData"},
    {FKT_DalGetDeviceProgData, "FKT_DalGetDeviceProgData"},
    {FKT_DalGetCommunicationObjectData, "FKT_DalGetCommunicationObjectData"},
    {FKT_DalGetParameterData, "FKT_DalGetParameterData"},
    {FKT_DalGetSubGroupToObjectData, "FKT_DalGetSubGroupToObjectData"},
    {FKT_DalGetLineData, "FKT_DalGetLineData"},
    {FKT_DalGetAreaData, "FKT_DalGetAreaData"},
    {FKT_DalGetMainGroupData, "FKT_DalGetMainGroupData"},
    {FKT_DalGetMiddleGroupData, "FKT_DalGetMiddleGroupData"},
    {FKT_DalGetSubGroupData, "FKT_DalGetSubGroupData"},
    {FKT_DalGetProjectData, "FKT_DalGetProjectData"},
    {FKT_DalGetProgramDescriptionData, "FKT_DalGetProgramDescriptionData"},
    {FKT_CoSetDeviceParameterValueLong, "FKT_CoSetDeviceParameterValueLong"},
    {FKT_CoLinkObjectToSubGroup, "FKT_CoLinkObjectToSubGroup"},
    {FKT_CoUnlinkObjectFromSubGroup, "FKT_CoUnlinkObjectFromSubGroup"},
    {FKT_CoCreateGroupAddress, "FKT_CoCreateGroupAddress"},
    {FKT_CoSetDeviceParameterValueString, "FKT_CoSetDeviceParameterValueString"},
    {FKT_CoMeterDlgOpen, "FKT_CoMeterDlgOpen"},
    {FKT_CoMeterDlgClose, "FKT_CoMeterDlgClose"},
    {FKT_CoMeterSetPosition, "FKT_CoMeterSetPosition"},
    {FKT_CoMeterSetCaption, "FKT_CoMeterSetCaption"},
    {FKT_CoMeterSetText, "FKT_CoMeterSetText"},
    {FKT_CoMeterSetText1, "FKT_CoMeterSetText1"},
    {FKT_CoMeterSetText2, "FKT_CoMeterSetText2"},
    {FKT_EibExecuteProcedure, "FKT_EibExecuteProcedure"},
    {FKT_EibDbDoDownload2, "FKT_EibDbDoDownload2"},
    {FKT_EibGetRomMask, "FKT_EibGetRomMask"},
    {FKT_EibSetAddress, "FKT_EibSetAddress"},
    {FKT_EibStartComm, "FKT_EibStartComm"},
    {FKT_EibStopComm, "FKT_EibStopComm"},
    {FKT_EibResetEibBcu, "FKT_EibResetEibBcu"},
    {FKT_EibWriteMem, "FKT_EibWriteMem"},
    {FKT_EibReadMem, "FKT_EibReadMem"},
    {FKT_EibWriteMemBlock, "FKT_EibWriteMemBlock"},
    {FKT_EibReadMemBlock, "FKT_EibReadMemBlock"},
    {FKT_EibWriteUserMemBlock, "FKT_EibWriteUserMemBlock"},
    {FKT_EibReadUserMemBlock, "FKT_EibReadUserMemBlock"},
    {FKT_EibWriteEibProperty, "FKT_EibWriteEibProperty"},
    {FKT_EibWriteEibCtrlProperty, "FKT_EibWriteEibCtrlProperty"},
    {FKT_EibReadEibProperty, "FKT_EibReadEibProperty"},
    {FKT_SqlSetCommObjectFunction, "FKT_SqlSetCommObjectFunction"},
    {FKT_SqlSetCommObjectName, "FKT_SqlSetCommObjectName"},
    {FKT_SqlSetCommObjectNumber, "FKT_SqlSetCommObjectNumber"},
    {FKT_SqlSetDeviceObjectCommFlag, "FKT_SqlSetDeviceObjectCommFlag"},
    {FKT_SqlSetDeviceObjectNumber, "FKT_SqlSetDeviceObjectNumber"},
    {FKT_SqlSetDeviceObjectReadFlag, "FKT_SqlSetDeviceObjectReadFlag"},
    {FKT_SqlSetDeviceObjectTransFlag, "FKT_SqlSetDeviceObjectTransFlag"},
    {FKT_SqlSetDeviceObjectType, "FKT_SqlSetDeviceObjectType"},
    {FKT_SqlSetDeviceObjectUpdateFlag, "FKT_SqlSetDeviceObjectUpdateFlag"},
    {FKT_SqlSetDeviceObjectVisible, "FKT_SqlSetDeviceObjectVisible"},
    {FKT_SqlSetDeviceObjectWriteFlag, "FKT_SqlSetDeviceObjectWriteFlag"},
    {FKT_SqlSetMainGroupName, "FKT_SqlSetMainGroupName"},
    {FKT_SqlSetMiddleGroupName, "FKT_SqlSetMiddleGroupName"},
    {FKT_SqlSetSubGroupName, "FKT_SqlSetSubGroupName"},
    {FKT_SqlSetSubGroupToObjectSendFlag, "FKT_SqlSetSubGroupToObjectSendFlag"},
    {FKT_CdiCreateDevice, "FKT_CdiCreateDevice"},
    {FKT_CdiDeleteDevice, "FKT_CdiDeleteDevice"},
    {FKT_CdiExportDevice, "FKT_CdiExportDevice"},
    {FKT_CdiImportDevice, "FKT_CdiImportDevice"},
    {FKT_CdiEditDevice, "FKT_CdiEditDevice"},
    {FKT_CdiEditParameters, "FKT_CdiEditParameters"},
    {FKT_CdiEditObject, "FKT_CdiEditObject"},
    {FKT_CdiLinkObjToSubGroup, "FKT_CdiLinkObjToSubGroup"},
    {FKT_CdiUnlinkObjFromSubGroup, "FKT_CdiUnlinkObjFromSubGroup"},
    {FKT_CdiCheckDevice, "FKT_CdiCheckDevice"},
    {FKT_CdiCheckTableSizes, "FKT_CdiCheckTableSizes"},
    {FKT_CdiDoDownload2, "FKT_CdiDoDownload2"},
    {FKT_CdiDoUnload, "FKT_CdiDoUnload"},
    {FKT_CdiDoReset, "FKT_CdiDoReset"},
    {FKT_CdiShowDeviceInfo, "FKT_CdiShowDeviceInfo"},
    {FKT_CdiShowDeviceMemory, "FKT_CdiShowDeviceMemory"},
    {FKT_CdiSwitchLed, "FKT_CdiSwitchLed"},
    {FKT_CdiCopyDevice, "FKT_CdiCopyDevice"},
    {FKT_CdiDoReconstruct, "FKT_CdiDoReconstruct"},
    {FKT_CdiDoPrint, "FKT_CdiDoPrint"},
};

// The name of a function or command code; empty for an unknown code.
constexpr const char* functionName(std::uint16_t code) {
  // The first match wins. If two rows had the same code, the name of the later one could not be
  // reached, which is what codesAreUnique rules out.
  for (const FunctionName& f : kFunctionNames)
    if (f.code == code) return f.name;
  // An empty text instead of a null pointer lets a caller put the result into a message without a
  // check. For example, 1500 has no row, so functionName(1500) gives "".
  return "";
}

// Compares each pair of rows once: k starts behind i, so a row is not compared with itself. With
// 80 rows that makes 80 * 79 / 2 = 3160 comparisons, done by the compiler.
constexpr bool codesAreUnique() {
  // For the last row, i = 79, the inner loop starts at 80 and ends at once, so no index leaves the
  // table.
  for (std::size_t i = 0; i < std::size(kFunctionNames); ++i)
    for (std::size_t k = i + 1; k < std::size(kFunctionNames); ++k)
      if (kFunctionNames[i].code == kFunctionNames[k].code) return false;
  return true;
}
// Also fails when a row is pasted twice unchanged, because the comparison looks at the codes and
// not at the names.
static_assert(codesAreUnique());

// Size of the export block: 10 bytes of the command, then the file list.
inline constexpr std::uint32_t kCdiExportBlockSize = 1034;
// Ahead of the list stand a 16-bit word, the 32-bit device id and four more bytes: 2 + 4 + 4 = 10.
// They go back to ETS2 as they came.
inline constexpr std::uint32_t kCdiExportListOffset = 10;
// Includes the terminating NUL, so the joined list may have 1023 bytes at most. Offset and room
// must add up to the block size: 10 + 1024 = 1034.
inline constexpr std::uint32_t kCdiExportListRoom = 1024;

// Access modes of the project data reads.
inline constexpr int DAL_FIRST = 1;
// Modes take 1 to 3 and results 0, 4 and 5, so the two sets don't overlap. Both are plain ints,
// though, and the compiler won't notice one passed for the other.
inline constexpr int DAL_NEXT = 2;
// The id of the wanted record goes along as an argument of the read, as in
// DalGetAreaData(DAL_BYID, id, -1, &area).
inline constexpr int DAL_BYID = 3;
// ETS2's results of a project data read.
inline constexpr int DAL_OK = 0;
inline constexpr int DAL_END = 4;
// Stands for a failure that ETS2 itself reports. A read that got no exchange gives
// kEts2ExchangeFailed, so callers should compare with DAL_OK and not with this value alone.
inline constexpr int DAL_ERR = 5;

// What the link answers when the exchange with ETS2 failed.
inline constexpr int kEts2ExchangeFailed = -100;
