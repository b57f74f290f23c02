/*
 * Derives the message numbers as fixed offsets from WM_USER, 0x0400 or 1024, where the range for
 * an application's own messages begins. Each trailing note gives the sum and the way of travel. A
 * sent message makes the caller wait for the handler, so a pointer to its stack may go along and
 * an answer can come back. A posted one lets the caller run on at once, so nothing it passes may
 * die with the caller's stack frame. The offsets have gaps, 108 for one, and a new message needs a
 * value not yet taken.
 */
#pragma once
// Numbers of the host window messages with which model objects reach the
// main program and the open device instance.

inline constexpr unsigned int WM_USER = 0x0400;

inline constexpr unsigned int WM_USER_GET_DATA_POINTER = WM_USER + 101;           // 1125, sent
inline constexpr unsigned int WM_USER_REFRESH_VIEWS = WM_USER + 102;              // 1126, posted
inline constexpr unsigned int WM_USER_GET_DATENSATZ = WM_USER + 103;              // 1127, sent
inline constexpr unsigned int WM_USER_DELETE_DATENSATZ = WM_USER + 104;           // 1128, sent
inline constexpr unsigned int WM_USER_DELETE_NEXT_DATENSATZ = WM_USER + 105;      // 1129, sent
inline constexpr unsigned int WM_USER_DATA_CHANGED = WM_USER + 106;               // 1130, posted
inline constexpr unsigned int WM_USER_GET_HANDLE_REGISTRY = WM_USER + 107;        // 1131, sent
// Carries a tagWmUserDevice from the sender's stack; command 7 answers in its Flag, which the
// sender can read because the call waits.
inline constexpr unsigned int WM_USER_DEVICE = WM_USER + 109;                     // 1133, sent
inline constexpr unsigned int WM_USER_SET_ACTIVE_CELL = WM_USER + 112;            // 1136, posted
inline constexpr unsigned int WM_USER_UPDATE_VIEWS = WM_USER + 114;               // 1138, posted
inline constexpr unsigned int WM_USER_GRPADR_LINK_OBJEKT = WM_USER + 121;         // 1145, sent
inline constexpr unsigned int WM_USER_GET_GRPADR_NR = WM_USER + 124;              // 1148, sent
inline constexpr unsigned int WM_USER_GET_GRPADR_NR_AS_ZAHL = WM_USER + 125;      // 1149, sent
inline constexpr unsigned int WM_USER_GRPADR_SENDEND_SET = WM_USER + 126;         // 1150, sent
inline constexpr unsigned int WM_USER_GRPADR_SENDEND_CLEAR = WM_USER + 127;       // 1151, sent
// Travels with the same record as WM_USER_DATEN_TRANSPORT, the flag number in Arg1 and the flag
// value in Arg2.
inline constexpr unsigned int WM_USER_OBJEKT_FLAG = WM_USER + 128;                // 1152, sent
inline constexpr unsigned int WM_USER_OPEN_DLG_GRPADR_TO_OBJEKT = WM_USER + 129;  // 1153, sent
inline constexpr unsigned int WM_USER_ABGLEICH_FORMVERW = WM_USER + 133;          // 1157, posted
inline constexpr unsigned int WM_USER_GET_PHYS_ADR = WM_USER + 134;               // 1158, sent
inline constexpr unsigned int WM_USER_DATEN_TRANSPORT = WM_USER + 137;            // 1161, sent
inline constexpr unsigned int WM_USER_REFRESH_OTHER_VIEWS = WM_USER + 139;        // 1163, posted
inline constexpr unsigned int WM_USER_GET_DATENSATZ_BY_HANDLE = WM_USER + 140;    // 1164, sent
inline constexpr unsigned int WM_USER_TREE_UPDATE = WM_USER + 141;                // 1165, posted or sent
inline constexpr unsigned int WM_USER_UPDATE_TREE_NODES = WM_USER + 142;          // 1166, posted
inline constexpr unsigned int WM_USER_INTERN_GRPADR_LINK_OBJEKT = WM_USER + 148;  // 1172, sent
inline constexpr unsigned int WM_USER_SHOW_GLOBAL_PARAMETER_TAG = WM_USER + 184;  // 1208, sent
inline constexpr unsigned int WM_USER_GET_SUBGROUP_ID = WM_USER + 187;            // 1211, sent
