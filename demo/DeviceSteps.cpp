#include "DeviceSteps.h"

#include <cstdio>
#include <vector>

#include "AtomicFile.h"
#include "Cp1252.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "GridEdit.h"
#include "RecordTypes.h"
#include "TEts2Cdi.h"
#include "TQorRegler.h"
#include "TQorSystem.h"
#include "TQorTaste.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "T_DB_EnumQorFunktionBasis.h"
#include "T_DB_EnumQorRegler.h"

namespace demo {
namespace {

// Grid tags of the rows the demo edits.
constexpr int kTastenfunktionTag = 1;      // a key's key function
constexpr int kSchaltenLedTag = 8;         // a switching key's status LED
constexpr int kSperrenTag = 1;             // a lock behaviour's "Taste sperren"
constexpr int kAlleTastenSperrenTag = 19;  // the device root's "Alle Tasten sperren"
constexpr int kBetriebsartTag = 0;         // the controller's operating mode
constexpr int kAusfuehrungTag = 27;        // the controller's "all objects and parameters"

std::string utf8(const AnsiString& text) { return platform::cp1252ToUtf8(text); }

std::string blobOf(TDeviceInstanzQor& device) { return device.GetDatenStream().str(); }

// The lines of the BLOB's version section, joined by "; ": the data's version and the program that wrote them.
std::string versionHeader(const std::string& blob) {
  const std::string open = "<Version>\r\n", close = "\r\n</Version>";
  const auto from = blob.find(open);
  const auto to = from == std::string::npos ? std::string::npos : blob.find(close, from);
  if (to == std::string::npos) return "(none)";
  std::string lines = blob.substr(from + open.size(), to - from - open.size());
  for (auto at = lines.find("\r\n"); at != std::string::npos; at = lines.find("\r\n", at)) lines.replace(at, 2, "; ");
  return platform::cp1252ToUtf8(lines);
}

}  // namespace

std::unique_ptr<TDeviceInstanzQor> openDevice(TEts2Cdi& link, qoredit::IMainWindow& main, std::int32_t deviceId) {
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  if (link.DalGetDeviceData(DAL_BYID, deviceId, -1, -1, -1, -1, &record) != DAL_OK) return nullptr;
  auto device = std::make_unique<TDeviceInstanzQor>(main, &link, record);
  if (!device->GetDataFromServer(false)) return nullptr;
  auto* root = dynamic_cast<TQorSystem*>(device->GetDevice());
  std::printf(
      "Device instance: %s opened, variant %s, new configuration from ETS2's parameters (%d keys), %zu records\n",
      utf8(root->GetName(false)).c_str(), device->Is7704() ? "7704" : "7700", root->GetAnzahlTasten(),
      device->RecordLines().size());
  return device;
}

bool configureDevice(TDeviceInstanzQor& device) {
  const int kinds[] = {T_DB_EnumFunktionsContainer::fkSchalten, T_DB_EnumFunktionsContainer::fkDimmen,
                       T_DB_EnumFunktionsContainer::fkJalousie, T_DB_EnumFunktionsContainer::fkPraesenzTaste};
  // The keys and the controller of the device's default model, chosen in their grids as the user does.
  std::vector<TQorTaste*> keys;
  for (int position = 1; position <= 4; ++position) {
    TQorTaste* key = nullptr;
    for (const auto& [handle, object] : device.Objects()) {
      if (object->GetTyp() == ncQorTaste && object->GetPosId() == position)
        key = dynamic_cast<TQorTaste*>(object.get());
    }
    if (key == nullptr || !qoredit::chooseInGrid(*key, kTastenfunktionTag, kinds[position - 1])) return false;
    keys.push_back(key);
  }
  TDataBasis* lock = device.FindChild(keys[0]->GetHandle(), ncQorSperrverhalten);
  TQorRegler* regler = device.GetRegler();
  const bool ok = qoredit::chooseInGrid(*keys[0], kSchaltenLedTag, T_DB_EnumQorFunktionBasis::slLedStatusobjekt) &&
                  lock != nullptr && regler != nullptr &&
                  qoredit::chooseInGrid(*regler, kAusfuehrungTag, T_DB_EnumQorRegler::aaAlleObjekteUndParameter) &&
                  qoredit::chooseInGrid(*regler, kBetriebsartTag, T_DB_EnumQorRegler::baHeizenKuehlen);
  if (!ok) return false;
  // The locks need their objects in ETS2's program; a project without them refuses the choice.
  const bool lockable = qoredit::chooseInGrid(*lock, kSperrenTag, 1) &&
                        qoredit::chooseInGrid(*device.GetDevice(), kAlleTastenSperrenTag, 1);
  std::string line = "Configuration: 4 keys";
  for (TQorTaste* key : keys) {
    line += ", " + utf8(key->GetName(false));
    if (device.FindChild(key->GetHandle(), ncQorTastenLed) != nullptr) line += " with LED";
  }
  // The grid takes a choice the controller refused without a word: its mode tells.
  const bool heizenKuehlen = regler->GetBetriebsart() == T_DB_EnumQorRegler::baHeizenKuehlen;
  std::printf("%s; %s; %s %s\n", line.c_str(), lockable ? "all keys lockable" : "locks refused by the project",
              utf8(regler->GetName(false)).c_str(),
              heizenKuehlen ? "heating and cooling" : "NOT set to heating and cooling");
  return heizenKuehlen;
}

std::unique_ptr<TDeviceInstanzQor> saveAndReopen(TEts2Cdi& link, qoredit::IMainWindow& main, TDeviceInstanzQor& device,
                                                 const std::string& outDir) {
  if (!device.WriteBlob()) return nullptr;
  const std::string saved = blobOf(device);
  platform::writeFileAtomically(outDir + "/device.qvs", saved);
  std::printf("BLOB header: %s\n", versionHeader(saved).c_str());
  auto record = etsext::emptyRecord<DAL_DEVICE>();
  if (link.DalGetDeviceData(DAL_BYID, device.GetDeviceId(), -1, -1, -1, -1, &record) != DAL_OK) return nullptr;
  auto reopened = std::make_unique<TDeviceInstanzQor>(main, &link, record);
  if (!reopened->GetDataFromServer(false) || !reopened->WriteBlob()) return nullptr;
  const bool same = blobOf(*reopened) == saved;
  std::printf(
      "BLOB: %zu bytes saved to ETS2 (copy %s/device.qvs), reopened from ETS2 with %zu records, saved again: %s\n",
      saved.size(), outDir.c_str(), reopened->RecordLines().size(), same ? "same bytes" : "DIFFERENT bytes");
  return same ? std::move(reopened) : nullptr;
}

}  // namespace demo
