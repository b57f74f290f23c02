#pragma once
// The link the main program creates: the reconstruct command's slot and the
// three requests on the device's interface object properties, which show
// their failures in a message dialog.
#include "TEts2Cdi.h"

class TEts2Cdi_Extended1 : public TEts2Cdi {
 public:
  TEts2Cdi_Extended1(const AnsiString& moduleName, bool showForm,
                     const etsbridge::Ets2CdiOptions& options = etsbridge::Ets2CdiOptions());
  ~TEts2Cdi_Extended1() override;

  // ETS2's result (0 = success) or -100. The read writes the answer's bytes
  // into buffer, at most d x e of them (a longer answer fails).
  int EibReadEibProperty(std::uint8_t* buffer, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                         std::uint16_t e);
  // Sends d x e bytes of data.
  int EibWriteEibProperty(const std::uint8_t* data, std::uint16_t a, std::uint16_t b, std::uint16_t c, std::uint16_t d,
                          std::uint16_t e);
  // Sends 10 bytes of data and overwrites them with ETS2's 10 answer bytes.
  int EibWriteEibCtrlProperty(std::uint8_t* data, std::uint16_t a, std::uint16_t b, std::uint8_t c);

  TCdiDoReconstructEvent OnCdiDoReconstruct;

 private:
  int PropertyRequest(const char* operation, const RequestFrame& frame, const std::vector<std::uint8_t>& request,
                      const std::function<int(const std::vector<std::uint8_t>& reply)>& take);
};
