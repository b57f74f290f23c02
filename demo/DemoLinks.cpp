#include "DemoLinks.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "Cp1252.h"
#include "Ets2StandIn.h"
#include "GroupAddress.h"
#include "RecordTypes.h"
#include "TDeviceInstanz.h"
#include "TEts2Cdi.h"
#include "TEtsDeviceParam.h"
#include "TEtsObjekt.h"

namespace qordemo {
namespace {

constexpr const char* kSending = " (sending)";

// The map is ordered, so the lines come out by ascending object number whatever order the objects
// were found in.
std::vector<std::string> lines(const std::map<int, std::string>& byObject) {
  std::vector<std::string> out;
  for (const auto& [number, text] : byObject) out.push_back(std::to_string(number) + ": " + text);
  return out;
}

}  // namespace

bool linkInEts2(TEts2Cdi& link, int deviceId, const std::vector<EtsLink>& links) {
  TEtsDeviceParam params(&link, deviceId);
  std::vector<DAL_DEVICE_OBJECT> objects;
  if (!params.ReadDeviceObjects(objects)) return false;
  for (const EtsLink& l : links) {
    // Several parameter values give an object its number: the one in use is the device's.
    const auto found = std::find_if(objects.begin(), objects.end(), [&](const DAL_DEVICE_OBJECT& o) {
      return o.snObjectNumber == l.object && o.snInUse > 0;
    });
    // The end test comes first, so a missing object is never dereferenced. The flag 1 marks a
    // sending link and -1 a listening one. The first failure ends the run, and links made before
    // it are not taken back here.
    if (found == objects.end() ||
        link.CoLinkObjectToSubGroup(found->lDeviceObjectId, l.subGroup, l.sending ? 1 : -1, false, true, true) != 1) {
      std::fprintf(stderr, "qordemo: object %d could not be linked\n", l.object);
      return false;
    }
  }
  return true;
}

std::vector<std::string> etsLinkLines(ets2sim::Ets2StandIn& standIn, int deviceId) {
  return standIn.server().withProject([&](ets2sim::ProjectDatabase& db) {
    std::map<int, std::string> byObject;
    const ets2sim::Device* device = db.device(deviceId);
    // An unknown device gives an empty list, so the body never runs with a null device.
    for (const ets2sim::DeviceObject& o : device ? device->objects : std::vector<ets2sim::DeviceObject>{}) {
      if (!db.inUse(*device, o)) continue;
      // The sending address first, the others in the order they were made.
      std::string sending, others;
      for (const ets2sim::GroupLink& l : db.links) {
        const auto word = db.groupAddress(l.subGroupId);
        if (l.deviceObjectId != o.id || !word) continue;
        const std::string text = groupaddress::text(*word, groupaddress::kThreeLevels);
        if (l.sendFlag > 0)
          sending = text + kSending;
        else
          others += " " + text;
      }
      // An object without links gets no line. With no sending link, others holds at least one
      // address here, so substr(1) just drops its leading space: " 0/0/2" becomes "0/0/2".
      if (!sending.empty() || !others.empty())
        byObject[o.number] = sending.empty() ? others.substr(1) : sending + others;
    }
    return lines(byObject);
  });
}

std::vector<std::string> deviceLinkLines(TDeviceInstanz& device) {
  std::map<int, std::string> byObject;
  for (const auto& [handle, object] : device.Objects()) {
    const auto* ets = dynamic_cast<const TEtsObjekt*>(object.get());
    if (ets == nullptr || object->GetTyp() != recordtype::kEtsObjekt || ets->GetSubGroupLinks().empty()) continue;
    // The first link is the sending one, unless the object sends on an internal address.
    std::string text;
    // Both tests see the text as it was before this link is appended, so the first link gets no
    // space before it and is the one that can be marked as sending.
    for (const auto& link : ets->GetSubGroupLinks())
      text += (text.empty() ? "" : " ") + groupaddress::text(link.AddressWord, groupaddress::kThreeLevels) +
              (text.empty() && !ets->IsSendIntern() ? kSending : "");
    byObject[ets->GetObjektNummer()] = text;
  }
  return lines(byObject);
}

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "; ") + line;
  return out.empty() ? "none" : out;
}

}  // namespace qordemo
