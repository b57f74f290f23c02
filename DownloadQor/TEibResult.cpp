/*
 * Turns an EIB result code into English text by indexing one constant table, and falls back to the
 * formatted number for a code outside it. An entry's position is its code plus one, since the
 * first belongs to -1, so the order of the entries is itself the mapping; the numbers beside them
 * are notes that the compiler does not compare with it. Text uses nothing but these constants and
 * a local buffer, so it needs no preparation and no order of calls.
 */
#include "TEibResult.h"

#include <cstdio>

namespace {

// Codes -1 to 67 in order.
constexpr const char* kTexts[] = {
    "Special failure result from some functions.",                                                            // -1
    "No error",                                                                                               // 0
    "Not able to install PEI.",                                                                               // 1
    "Not used",                                                                                               // 2
    "Error while starting comunication. Please check existance of a device with this physical address.",      // 3
    "Error while addressing bus device.",                                                                     // 4
    "Error during write operation.",                                                                          // 5
    "Error during read operation.",                                                                           // 6
    "Error after local reset.",                                                                               // 7
    "Error after reset of bus device.",                                                                       // 8
    "COM port is used by another device.",                                                                    // 9
    "User break.",                                                                                            // 10
    "There are more than one device in programming mode and Physical Address to program is a used address.",  // 11
    "There are more than one device in programming mode.",                                                    // 12
    "Unused.",                                                                                                // 13
    "Physical address is used by another device.",                                                            // 14
    "Error while reading ROM mask of a device.",                                                              // 15
    "Unable to switch to bus mode",                                                                           // 16
    "Unable to switch to local mode",                                                                         // 17
    "Error while programming local physical address",                                                         // 18
    "Unsuccessful memory allocation caused break of operation.",                                              // 19
    "Error while scanning devices in programming mode.",                                                      // 20
    "Error while testing existence of physical address.",                                                     // 21
    "Error after change of local layer",                                                                      // 22
    "Invalid deinitialization of EIB library.",                                                               // 23
    "File open error in EIB library.",                                                                        // 24
    "Error during record of EIB telegrams.",                                                                  // 25
    "EIB telegram size failure.",                                                                             // 26
    "Error sending telegram.",                                                                                // 27
    "EIB telegram syntax error.",                                                                             // 28
    "Wrong mask version error",                                                                               // 29
    "Error during read out of coupler filter table.",                                                         // 30
    "Error during read of the ADC.",                                                                          // 31
    "Missing initialization failure.",                                                                        // 32
    "Error after reset of local BAU/host communication.",                                                     // 33
    ("EIB not connected ! Please connect the communication port of your host computer with an EIB serial  "
     "interface."),                                                                                    // 34
    "This operation is not possible on a local BAU.",                                                  // 35
    "Authorization failure.",                                                                          // 36
    "Device not ready error.",                                                                         // 37
    "Error during read out of manufacturer.",                                                          // 38
    "Wrong load state machine number.",                                                                // 39
    "Physical address is used by the local device.",                                                   // 40
    "Error during unload of device.",                                                                  // 41
    "The manufacturer of the target device is not identical with the projected device manufacturer!",  // 42
    "Not existing COM port selected.",                                                                 // 43
    "Real PortADDR not identical with database S19 Port ADDR. Could not load application program!",    // 44
    "Compare of device type failed ! Application not compatible.",                                     // 45
    "Error while starting local communication.",                                                       // 46
    "Error during read out of Port ADDR.",                                                             // 47
    "Physical address to be overwritten does not exist!",                                              // 48
    "Mask version do not support unload of application program!",                                      // 49
    "Fatal error reading data out of database!",                                                       // 50
    "Wrong number of communicaton object or sequence not complete !",                                  // 51
    "Timeout during transport connection occured!",                                                    // 52
    "Verify error during DMA operation with transport connection!",                                    // 53
    "Illegal parameter end addresss! Contact application program manufacturer!",                       // 54
    "Invalid data (wrong ETE function parameter).",                                                    // 55
    "An new style device returned an unknown EIB propery type!",                                       // 56
    "Error after transition of LSM.",                                                                  // 57
    "Mask do not support this service.",                                                               // 58
    "Error programming PA.",                                                                           // 59
    "Wrong target media.",                                                                             // 60
    "Sys ID is used by another domain!",                                                               // 61
    "Download type not supported by this mask version.",                                               // 62
    "Wrong association, powerline (MV <= 0x1012) and Main Group Address > 1.",                         // 63
    "unused.",                                                                                         // 64
    "unused.",                                                                                         // 65
    "Unknown mask version.",                                                                           // 66
    "warning: different PEI type.",                                                                    // 67
};

}  // namespace

// Has no way to report failure: whatever the 32-bit value, the caller gets a text that is not
// empty. Code -1 reads index 0, code 0 reads index 1 ("No error") and code 5 reads index 6 ("Error
// during write operation."). A code inside the range whose entry is a filler, such as 2 or 64,
// returns "Not used" or "unused." and not its number, so the hexadecimal form appears only for
// codes below -1 or above 67.
AnsiString TEibResult::Text(std::int32_t code) const {
  // The limits match the table's 69 entries, index 0 to 68. Testing them before the addition also
  // keeps code + 1 from overflowing at the largest 32-bit value. The 67 is written by hand: a text
  // appended for 68 stays out of reach until it is raised, and with an entry removed code 67 would
  // read past the end. An entry inserted in the middle moves the texts behind it to the wrong
  // codes. The two literals of code 34 are joined by the language and count as one entry.
  if (code >= -1 && code <= 67) return kTexts[code + 1];
  // The longest result needs 21 bytes: 12 characters of prefix, 8 hexadecimal digits and the
  // closing zero. A longer prefix has to be counted against the 32 again, because snprintf would
  // cut off the last digits and its return value is not looked at here.
  char text[32];
  // %X expects an unsigned int, hence the cast, which keeps the bit pattern of a negative code.
  // The 4 is a least width and not a limit: 68 gives "EibResult-0x0044", 0x12345 gives
  // "EibResult-0x12345" and -2 gives "EibResult-0xFFFFFFFE".
  std::snprintf(text, sizeof text, "EibResult-0x%04X", static_cast<unsigned>(code));
  // The buffer ends with this call, so the result has to be an object of its own. A plain pointer
  // as return type would do for the table's literals, which last as long as the program, but not
  // for this path.
  return text;
}
