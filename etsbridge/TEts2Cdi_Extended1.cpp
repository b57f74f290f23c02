/*
 * Turns three property calls into little-endian request blocks and decodes ETS2's replies. Each
 * call fills a RequestFrame and a block, then hands both to PropertyRequest with a lambda that
 * checks and unpacks the reply. The lambdas run before PropertyRequest returns, so they may
 * capture the caller's arguments by reference. Failures, including those the lambdas throw, end in
 * a message box and kEts2ExchangeFailed.
 */
#include "TEts2Cdi_Extended1.h"

#include <cstring>

#include "Ets2Blocks.h"
#include "Ets2Codes.h"
#include "Exception.h"
#include "LittleEndian.h"
#include "MessageFrame.h"
#include "Prompt.h"
#include "TFormEts2Cdi.h"

namespace le = platform::le;
using etsbridge::requireAtLeast;
using Bytes = std::vector<std::uint8_t>;

TEts2Cdi_Extended1::TEts2Cdi_Extended1(const AnsiString& moduleName, bool showForm,
                                       const etsbridge::Ets2CdiOptions& options)
    : TEts2Cdi(moduleName, showForm, options) {
  // DispatchCdiCommand passes this pointer to MakeJob next to the plain link.
  GetForm()->SetExtendedLink(this);
}

TEts2Cdi_Extended1::~TEts2Cdi_Extended1() {
  // Runs here because OnCdiDoReconstruct is destroyed before the base destructor starts. The form
  // must outlive this call, since its pointer is cleared next.
  Shutdown();
  GetForm()->SetExtendedLink(nullptr);
}

int TEts2Cdi_Extended1::PropertyRequest(const char* operation, const RequestFrame& frame, const Bytes& request,
                                        const std::function<int(const Bytes& reply)>& take) {
  try {
    if (!Betriebsbereit()) throw Exception("not in order");
    // take runs inside the try, so a malformed reply is reported the same way as a failed
    // exchange.
    return take(Exchange(frame, request));
  } catch (const Exception& e) {
    platform::messageBox(e.Message, "", platform::Buttons::Ok, platform::Icon::None);
  } catch (...) {
    platform::messageBox(AnsiString("Unbekannter Fehler in '") + operation + "'!", "", platform::Buttons::Ok,
                         platform::Icon::None);
  }
  return kEts2ExchangeFailed;
}

int TEts2Cdi_Extended1::EibReadEibProperty(std::uint8_t* buffer, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                           std::uint16_t d, std::uint16_t e) {
  RequestFrame frame = Frame(FKT_EibReadEibProperty);
  frame.textPrefix = "EibReadEibProperty(): ";
  // The five words fill bytes 0 to 9, so bytes 10 and 11, where the reply carries its result, go
  // out as 0xAA.
  Bytes request(12, 0xAA);
  for (std::uint16_t i = 0; const std::uint16_t v : {a, b, c, d, e}) le::putU16(request, 2 * i++, v);
  // Widened before multiplying: 16-bit operands promote to int, and 65535 x 65535 = 4294836225
  // does not fit a 32-bit int.
  const std::uint64_t asked = std::uint64_t{d} * e;
  return PropertyRequest("TEts2Cdi_Extended1::EibReadEibProperty", frame, request, [&](const Bytes& reply) {
    requireAtLeast(reply, 12, "EibReadEibProperty(): CdsRx->GetcbData() < sizeof(BLOCK_EIB_READEIBPROPERTY)");
    // The reply's own words at 6 and 8 give its data length: 2 and 5 mean 10 bytes, so the reply
    // must be exactly 22 bytes long.
    const std::uint64_t m = std::uint64_t{le::getU16(reply, 6)} * le::getU16(reply, 8);
    if (reply.size() != 12 + m) throw Exception("EibReadEibProperty(): cbMemSizeRx != sizeSoll");
    // The caller's buffer holds what it asked for, no more.
    if (m > asked) throw Exception("EibReadEibProperty(): cbMemSizeRx > cbMemSizeTx");
    // A null buffer fails only when there are bytes to deliver.
    if (m > 0 && !buffer) throw Exception("EibReadEibProperty(): lpBuffer");
    if (m > 0) std::memcpy(buffer, reply.data() + 12, static_cast<std::size_t>(m));
    return static_cast<int>(le::getI16(reply, 10));
  });
}

int TEts2Cdi_Extended1::EibWriteEibProperty(const std::uint8_t* data, std::uint16_t a, std::uint16_t b, std::uint16_t c,
                                            std::uint16_t d, std::uint16_t e) {
  RequestFrame frame = Frame(FKT_EibWriteEibProperty);
  frame.textPrefix = "EibWriteEibProperty(): ";
  const std::size_t n = std::size_t{d} * e;
  // Null data is accepted when d or e is 0. The box is shown directly because PropertyRequest's
  // try has not been entered yet.
  if (n > 0 && !data) {
    platform::messageBox("EibWriteEibProperty(): lpData", "", platform::Buttons::Ok, platform::Icon::None);
    return kEts2ExchangeFailed;
  }
  // Up to 4 GB from two words: refused before a byte of data is read.
  if (12 + n > platform::MessageFrame::kMaxFrameData) {
    platform::messageBox("EibWriteEibProperty(): cbMemSizeTx too large", "", platform::Buttons::Ok,
                         platform::Icon::None);
    return kEts2ExchangeFailed;
  }
  Bytes request(12 + n, 0);
  for (std::uint16_t i = 0; const std::uint16_t v : {a, b, c, d, e}) le::putU16(request, 2 * i++, v);
  if (n > 0) le::putBytes(request, 12, data, n);
  return PropertyRequest("TEts2Cdi_Extended1::EibWriteEibProperty", frame, request, [&](const Bytes& reply) {
    requireAtLeast(reply, 12, "EibWriteEibProperty(): CdsRx->GetcbData() < sizeof(BLOCK_EIB_WRITEEIBPROPERTY)");
    const std::uint64_t m = std::uint64_t{le::getU16(reply, 6)} * le::getU16(reply, 8);
    // Compares the count the reply states, not the reply's length; a larger count passes.
    if (m < n) throw Exception("EibWriteEibProperty(): cbMemSizeRx < cbMemSizeTx");
    return static_cast<int>(le::getI16(reply, 10));
  });
}

int TEts2Cdi_Extended1::EibWriteEibCtrlProperty(std::uint8_t* data, std::uint16_t a, std::uint16_t b, std::uint8_t c) {
  RequestFrame frame = Frame(FKT_EibWriteEibCtrlProperty);
  frame.textPrefix = "EibWriteEibCtrlProperty(): ";
  if (!data) {
    platform::messageBox("EibWriteEibCtrlProperty(): lpData", "", platform::Buttons::Ok, platform::Icon::None);
    return kEts2ExchangeFailed;
  }
  // Layout: data at 0 to 9, a at 10, b at 12, c at 14, with byte 15 and the result word at 16 left
  // zero.
  Bytes request(18, 0);
  le::putBytes(request, 0, data, 10);
  le::putU16(request, 10, a);
  le::putU16(request, 12, b);
  le::putU8(request, 14, c);
  return PropertyRequest("TEts2Cdi_Extended1::EibWriteEibCtrlProperty", frame, request, [&](const Bytes& reply) {
    requireAtLeast(reply, 18, "EibWriteEibCtrlProperty(): CdsRx->GetcbData() < sizeof(BLOCK_EIB_WRITEEIBCTRLPROPERTY)");
    // Reached only after the size check, so a failed exchange leaves data unchanged. A nonzero
    // result still overwrites it.
    std::memcpy(data, reply.data(), 10);
    return static_cast<int>(le::getI16(reply, 16));
  });
}
