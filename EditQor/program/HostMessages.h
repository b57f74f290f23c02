#pragma once
// The window messages the main window answers: the model's requests and
// notices and those of the program's own windows. The numbers are absolute
// (WM_USER is 1024).
#include <cstdint>
#include <string_view>

#include "MessageTypes.h"

namespace hostmsg {

using platform::MessageId;

inline constexpr MessageId WM_CLOSE = 16;
inline constexpr MessageId WM_QUERYOPEN = 19;
inline constexpr MessageId WM_USER_IGNORED = 1124;
inline constexpr MessageId WM_USER_DEVICE = 1133;
inline constexpr MessageId WM_USER_GET_DATA_POINTER = 1125;
inline constexpr MessageId WM_USER_REFRESH_VIEWS = 1126;
inline constexpr MessageId WM_USER_GET_DATENSATZ = 1127;
inline constexpr MessageId WM_USER_DELETE_DATENSATZ = 1128;
inline constexpr MessageId WM_USER_DELETE_NEXT_DATENSATZ = 1129;
inline constexpr MessageId WM_USER_DATA_CHANGED = 1130;
inline constexpr MessageId WM_USER_GET_HANDLE_REGISTRY = 1131;
inline constexpr MessageId WM_USER_TIMEOUT_START = 1132;
inline constexpr MessageId WM_USER_UPDATE_GRID = 1134;
inline constexpr MessageId WM_USER_LOAD_COLOR = 1135;
inline constexpr MessageId WM_USER_SET_ACTIVE_CELL = 1136;
inline constexpr MessageId WM_USER_LOAD_SIZE = 1137;
inline constexpr MessageId WM_USER_UPDATE_VIEWS = 1138;
inline constexpr MessageId WM_USER_PREVIEW_CLOSED = 1142;
inline constexpr MessageId WM_USER_INFO_WINDOW_BUILT = 1143;
inline constexpr MessageId WM_USER_DEVICE_COMMAND = 1144;
inline constexpr MessageId WM_USER_GRPADR_LINK_OBJEKT = 1145;
inline constexpr MessageId WM_USER_UNLINK_FROM_SUBGROUP = 1146;
inline constexpr MessageId WM_USER_PROGRESS_CANCEL = 1147;
inline constexpr MessageId WM_USER_GET_GRPADR_NR = 1148;
inline constexpr MessageId WM_USER_GET_GRPADR_NR_AS_ZAHL = 1149;
inline constexpr MessageId WM_USER_GRPADR_SENDEND_SET = 1150;
inline constexpr MessageId WM_USER_GRPADR_SENDEND_CLEAR = 1151;
inline constexpr MessageId WM_USER_OBJEKT_FLAG = 1152;
inline constexpr MessageId WM_USER_OPEN_DLG_GRPADR_TO_OBJEKT = 1153;
inline constexpr MessageId WM_USER_FORMVERW_CREATED = 1154;
inline constexpr MessageId WM_USER_FORMVERW_DESTROYED = 1155;
inline constexpr MessageId WM_USER_FORMVERW_ACTIVATED = 1156;
inline constexpr MessageId WM_USER_ABGLEICH_FORMVERW = 1157;
inline constexpr MessageId WM_USER_GET_PHYS_ADR = 1158;
inline constexpr MessageId WM_USER_SET_OBJ_FKT = 1159;
inline constexpr MessageId WM_USER_DATEN_TRANSPORT = 1161;
inline constexpr MessageId WM_USER_REFRESH_OTHER_VIEWS = 1163;
inline constexpr MessageId WM_USER_GET_DATENSATZ_BY_HANDLE = 1164;
inline constexpr MessageId WM_USER_TREE_UPDATE = 1165;
inline constexpr MessageId WM_USER_UPDATE_TREE_NODES = 1166;
inline constexpr MessageId WM_USER_LOAD_GROUP_ADDRESSES = 1167;
inline constexpr MessageId WM_USER_OPEN_PROJEKTIERUNGSFENSTER = 1168;
inline constexpr MessageId WM_USER_SET_STATUSBAR = 1169;
inline constexpr MessageId WM_USER_SHOW_GLOBAL_PARAMETER_TAG = 1208;
inline constexpr MessageId WM_USER_PROGRESS_EX_CANCEL = 1209;
// The main window's own: the model's notices that wait are delivered now.
inline constexpr MessageId WM_APP_DELIVER_NOTICES = 0x8000;

// The flag request of WM_USER_OBJEKT_FLAG (lParam points to it).
struct ObjektFlag {
  int deviceObjectId = 0;
  int flag = 0;
  int value = 0;
};

// The message a notice of the model is posted as; 0 for a notice the main window does not serve.
MessageId noticeMessage(std::string_view name);

}  // namespace hostmsg
