// ETS2's import and copy of a device: the data come with the ETS2 ids of the
// source project or device, and every id of the model is converted to the
// project as it is now.
#include <vector>

#include "DalWalk.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "GroupAddress.h"
#include "Prompt.h"
#include "RecordTypes.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TEtsObjekt.h"
#include "TEtsProgressDialog.h"
#include "TMivoEtsDevice.h"
#include "TMivoGrpAdrSub.h"
#include "Trace.h"

namespace {

// One step of the meter: the position, then whether the user cancelled.
bool stepOn(TEtsProgressDialog* meter, unsigned short position) {
  if (meter == nullptr) return true;
  meter->EtsMeterSetPosition(position);
  return !meter->EtsGetAbortFlag();
}

void meterText(TEtsProgressDialog* meter, const AnsiString& text) {
  if (meter != nullptr) meter->EtsMeterSetText(text);
}

}  // namespace

bool TDeviceInstanz::MivoCdiImport(TMemoryStream* stream, TEtsProgressDialog* meter) {
  QOR_TRACE("DeviceInstanz::MivoCdiImport");
  if (!stepOn(meter, 10) || stream == nullptr) return false;
  ClearDatenStream();
  DatenStream.assign(stream->str());
  if (!InitData()) return false;
  meterText(meter, "Lade Gruppenadressen...");
  if (!stepOn(meter, 15)) return false;
  LoadGrpAdrAll();
  meterText(meter, "Konvertiere Ets-Datenbank Einträge ...");
  if (!stepOn(meter, 20)) return false;
  return KonvertEtsIds(0, meter);
}

bool TDeviceInstanz::MivoCdiCopy(TMemoryStream* stream, bool /*option*/, TEtsProgressDialog* meter) {
  QOR_TRACE("DeviceInstanz::MivoCdiCopy");
  if (!stepOn(meter, 10) || stream == nullptr) return false;
  ClearDatenStream();
  DatenStream.assign(stream->str());
  if (!InitData()) return false;
  meterText(meter, "Lade Gruppenadressen...");
  if (meter != nullptr) meter->EtsMeterSetPosition(15);
  GetGrpAdrFromServer();
  meterText(meter, "Konvertiere Ets-Datenbank Einträge ...");
  if (meter != nullptr) meter->EtsMeterSetPosition(20);
  return KonvertEtsIds(1, meter);
}

bool TDeviceInstanz::KonvertEtsIds(unsigned char mode, TEtsProgressDialog* meter) {
  QOR_TRACE("DeviceInstanz::KonvertEtsIds");
  bool result = true;
  unsigned short position = 21;
  auto next = [&] { return stepOn(meter, position++); };
  if (meter != nullptr) meter->EtsMeterSetText1("Gerät");
  if (!next()) return false;
  if (auto* root = dynamic_cast<TMivoEtsDevice*>(GetDevice())) {
    root->SetSystemDeviceId(DeviceId);
    WriteObject(*root);
  }
  if (meter != nullptr) meter->EtsMeterSetText1("Objekt");
  if (!next()) return false;

  // The communication objects in the order of their records.
  std::vector<TEtsObjekt*> objects;
  for (auto& [handle, object] : DataMap) {
    if (object->GetTyp() != recordtype::kEtsObjekt) continue;
    if (auto* ets = dynamic_cast<TEtsObjekt*>(object.get())) objects.push_back(ets);
  }
  if (objects.empty()) return true;
  std::list<DAL_DEVICE_PARAM> params;
  std::list<DAL_DEVICE_OBJECT> deviceObjects;
  CreateEtsDBList(params, deviceObjects);
  for (TEtsObjekt* object : objects) {
    if (meter != nullptr) meter->EtsMeterSetText2(object->GetName(true));
    if (!next()) return false;
    int commObjectId = 0;
    int deviceObjectId = 0;
    int deviceParamId = 0;
    if (!GetEtsIdFromObjNr(params, deviceObjects, object->GetObjektNummer(),
                           static_cast<char>(object->GetObjektTyp() - 1), commObjectId, deviceObjectId,
                           deviceParamId)) {
      platform::messageBox("Objekt nicht gefunden.\n" + object->GetName(true), "Fehler");
      result = false;
      break;
    }
    object->SetObjectId(commObjectId);
    object->SetDeviceObjectId(deviceObjectId);
    object->SetDeviceParamId(deviceParamId);
    if (mode == 0) {
      bool unconverted = false;
      if (!KonvertEtsGAIds(object, unconverted) || (unconverted && !UnlinkUnknownGA(object))) {
        result = false;
        break;
      }
    } else if (mode == 1) {
      if (!LinkEtsAssociationToObjekt(object)) {
        result = false;
        break;
      }
    } else {
      platform::messageBox("Groupaddress: Unknown convert.\nNumber: " + std::to_string(mode),
                           "TDeviceInstanz::KonvertEtsIds");
    }
    WriteObject(*object);
  }
  return result;
}

bool TDeviceInstanz::KonvertEtsGAIds(TObjektBasis* object, bool& unconverted) {
  QOR_TRACE("DeviceInstanz::KonvertEtsGAIds");
  if (object == nullptr) return false;
  unconverted = false;
  const std::vector<TObjektBasis::RecGrpAdrId> links = object->GetSubGroupLinks();
  object->ClearAllSubGroupLink();
  const std::map<int, TMivoGrpAdrBasis*> nodes = GetGrpAdrMap();
  const bool three = FormMain.grpAdrLevel() == groupaddress::kThreeLevels;
  std::vector<TObjektBasis::RecGrpAdrId> kept;
  for (const auto& link : links) {
    bool found = false;
    for (const auto& [id, node] : nodes) {
      auto* sub = dynamic_cast<TMivoGrpAdrSub*>(node);
      if (sub == nullptr || sub->GetKomplettGrpAdr(0) != link.AddressWord) continue;
      kept.push_back({sub->GetEtsId(), link.AddressWord});
      found = true;
      break;
    }
    if (!found) {
      platform::messageBox("Gruppenadresse konnte nicht konvertiert werden.\n" +
                               GetGroupAddressString(link.AddressWord, three) +
                               "\nDie Gruppenadresse wird benutzt von: " + object->GetName(true),
                           "Fehler");
      unconverted = true;
    }
  }
  for (const auto& link : kept) object->AddSubGroupLink(link.SubGroupId, link.AddressWord, false);
  return true;
}

bool TDeviceInstanz::UnlinkUnknownGA(TEtsObjekt* object) {
  QOR_TRACE("DeviceInstanz::UnlinkUnknownGA");
  std::vector<std::int32_t> foreign;
  etsext::walkRecords<DAL_SUB_TO_OBJECT>(
      [&](int mode, DAL_SUB_TO_OBJECT* r) {
        return Cdi->DalGetSubgroupToObjectData(mode, -1, -1, object->GetDeviceObjectId(), r);
      },
      [&](const DAL_SUB_TO_OBJECT& r) {
        if (!object->ExistSubGroupId(r.lSubGroupId)) foreign.push_back(r.lSubGroupId);
      });
  for (std::int32_t subGroupId : foreign) {
    if (!UnLinkFromSubGroup(subGroupId, object->GetDeviceObjectId())) {
      platform::messageBox("Verbindung konnte nicht gelöscht werden.\n" + object->GetName(true), "Fehler",
                           platform::Buttons::Ok, platform::Icon::Error);
      return false;
    }
  }
  return true;
}

bool TDeviceInstanz::LinkEtsAssociationToObjekt(TObjektBasis* object) {
  QOR_TRACE("DeviceInstanz::LinkEtsAssociationToObjekt");
  object->ClearAllSubGroupLink();
  return true;
}
