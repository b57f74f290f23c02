#pragma once
// The numbers of the ETS2 message protocol: function codes of the requests
// (the type tag of their WM_COPYDATA blocks and of the replies), command codes
// of ETS2's commands, and the values that travel in the blocks.
#include <cstdint>

// Requests of the system to ETS2.
inline constexpr std::uint16_t FKT_GetEtsInfo = 1000;
inline constexpr std::uint16_t FKT_ClBlobWrite = 2100;
inline constexpr std::uint16_t FKT_ClBlobRead = 2101;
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
inline constexpr std::uint16_t FKT_CoSetDeviceParameterValueString = 4104;
inline constexpr std::uint16_t FKT_CoMeterDlgOpen = 4200;
inline constexpr std::uint16_t FKT_CoMeterDlgClose = 4201;
inline constexpr std::uint16_t FKT_CoMeterSetPosition = 4202;
inline constexpr std::uint16_t FKT_CoMeterSetCaption = 4203;
inline constexpr std::uint16_t FKT_CoMeterSetText = 4204;
inline constexpr std::uint16_t FKT_CoMeterSetText1 = 4205;
inline constexpr std::uint16_t FKT_CoMeterSetText2 = 4206;
inline constexpr std::uint16_t FKT_EibExecuteProcedure = 5100;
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
inline constexpr std::uint16_t FKT_CdiExportDevice = 1102;
inline constexpr std::uint16_t FKT_CdiImportDevice = 1103;
inline constexpr std::uint16_t FKT_CdiEditDevice = 1200;
inline constexpr std::uint16_t FKT_CdiEditParameters = 1201;
inline constexpr std::uint16_t FKT_CdiEditObject = 1202;
inline constexpr std::uint16_t FKT_CdiLinkObjToSubGroup = 1300;
inline constexpr std::uint16_t FKT_CdiUnlinkObjFromSubGroup = 1301;
inline constexpr std::uint16_t FKT_CdiCheckDevice = 1400;
inline constexpr std::uint16_t FKT_CdiCheckTableSizes = 1401;
inline constexpr std::uint16_t FKT_CdiDoDownload2 = 1501;
inline constexpr std::uint16_t FKT_CdiDoUnload = 1600;
inline constexpr std::uint16_t FKT_CdiDoReset = 1601;
inline constexpr std::uint16_t FKT_CdiShowDeviceInfo = 1602;
inline constexpr std::uint16_t FKT_CdiShowDeviceMemory = 1603;
inline constexpr std::uint16_t FKT_CdiSwitchLed = 1604;
inline constexpr std::uint16_t FKT_CdiCopyDevice = 1605;
inline constexpr std::uint16_t FKT_CdiDoReconstruct = 1700;
inline constexpr std::uint16_t FKT_CdiDoPrint = 1701;

// Size of the export block: 10 bytes of the command, then the file list.
inline constexpr std::uint32_t kCdiExportBlockSize = 1034;
inline constexpr std::uint32_t kCdiExportListOffset = 10;
inline constexpr std::uint32_t kCdiExportListRoom = 1024;

// Access modes of the project data reads.
inline constexpr int DAL_FIRST = 1;
inline constexpr int DAL_NEXT = 2;
inline constexpr int DAL_BYID = 3;
// ETS2's results of a project data read.
inline constexpr int DAL_OK = 0;
inline constexpr int DAL_END = 4;
inline constexpr int DAL_ERR = 5;

// What the link answers when the exchange with ETS2 failed.
inline constexpr int kEts2ExchangeFailed = -100;
