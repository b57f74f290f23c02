#pragma once
// The demo's print step: the device's configuration as the printed report,
// into <out>/Qor.pdf, with its first page rendered to <out>/Qor-page1.png.
#include <string>

class TEts2Cdi;
namespace qoredit {
class IMainWindow;
}

namespace qordemo {

// Opens the demo device from ETS2 and prints it; false when a step fails.
bool printStep(TEts2Cdi& link, qoredit::IMainWindow& main, const std::string& outDir);

}  // namespace qordemo
