/*
 * Provides a configured device and link lists for tests that need a realistic or a full link
 * table. The configuration goes through the grids in a fixed order, since later choices work on
 * what earlier ones set up. The link lists are plain data of object number, address word and
 * sending mark; nothing here writes them to ETS2.
 */
#include "LinkedDemoDevice.h"

#include <algorithm>
#include <tuple>

#include "GridEdit.h"
#include "RecordTypes.h"
#include "TQorRegler.h"
#include "TQorTaste.h"
#include "T_DB_EnumFunktionsContainer.h"
#include "T_DB_EnumQorFunktionBasis.h"
#include "T_DB_EnumQorRegler.h"

namespace qoredit::test {
namespace {

// Grid tags of the rows the demo's configuration edits.
constexpr int kTastenfunktionTag = 1;      // a key's key function
constexpr int kSchaltenLedTag = 8;         // a switching key's status LED
constexpr int kSperrenTag = 1;             // a lock behaviour's "Taste sperren"
constexpr int kAlleTastenSperrenTag = 19;  // the device root's "Alle Tasten sperren"

}  // namespace

bool configureAsTheDemo(TDeviceInstanzQor& device) {
  using Fk = T_DB_EnumFunktionsContainer;
  const int kinds[] = {Fk::fkSchalten, Fk::fkDimmen, Fk::fkJalousie, Fk::fkPraesenzTaste};
  TQorTaste* first = nullptr;
  for (int position = 1; position <= 4; ++position) {
    TQorTaste* key = nullptr;
    for (const auto& [handle, object] : device.Objects())
      if (object->GetTyp() == ncQorTaste && object->GetPosId() == position)
        key = dynamic_cast<TQorTaste*>(object.get());
    // Stops at the first refusal; choices already made stay in the device.
    if (key == nullptr || !chooseInGrid(*key, kTastenfunktionTag, kinds[position - 1])) return false;
    if (position == 1) first = key;
  }
  TDataBasis* lock = device.FindChild(first->GetHandle(), ncQorSperrverhalten);
  TQorRegler* regler = device.GetRegler();
  // The && order matters: the null checks come before the pointers are used, and the operating
  // mode is read back last.
  return chooseInGrid(*first, kSchaltenLedTag, T_DB_EnumQorFunktionBasis::slLedStatusobjekt) && lock != nullptr &&
         regler != nullptr &&
         chooseInGrid(*regler, TQorRegler::kTagAusfuehrung, T_DB_EnumQorRegler::aaAlleObjekteUndParameter) &&
         chooseInGrid(*regler, TQorRegler::kTagBetriebsart, T_DB_EnumQorRegler::baHeizenKuehlen) &&
         chooseInGrid(*lock, kSperrenTag, 1) && chooseInGrid(*device.GetDevice(), kAlleTastenSperrenTag, 1) &&
         regler->GetBetriebsart() == T_DB_EnumQorRegler::baHeizenKuehlen;
}

std::vector<ets2sim::test::ObjectLink> demoLinks() {
  // A word holds the main group from bit 11 upwards, so 0x0801 is 1/0/1.
  return {{0, 0x0001, true}, {0, 0x0002, false}, {32, 0x0002, true}, {70, 0x0801, true}, {71, 0x0802, true}};
}

std::vector<ets2sim::test::ObjectLink> linksAtLimits(const std::vector<int>& objects,
                                                     const std::vector<std::uint16_t>& addresses, int connections) {
  std::vector<ets2sim::test::ObjectLink> links;
  const int count = static_cast<int>(addresses.size());
  const int rounds = static_cast<int>(objects.size());
  // Ends early once each address has met each object: three objects and two addresses give at most
  // six links. `addresses` must not be empty when links are wanted.
  for (int l = 0; l < connections && l / count < rounds; ++l) {
    // Round r links address a to the object r places further on, so that no object takes an address twice.
    const int a = l % count, r = l / count;
    links.push_back(
        {objects[static_cast<std::size_t>((a + r) % rounds)], addresses[static_cast<std::size_t>(a)], false});
  }
  std::sort(links.begin(), links.end(),
            [](const auto& x, const auto& y) { return std::tie(x.object, x.address) < std::tie(y.object, y.address); });
  // Relies on the sort: an object's links are neighbours, and its lowest address comes first and
  // becomes the sending one.
  for (std::size_t i = 0; i < links.size(); ++i) links[i].sending = i == 0 || links[i - 1].object != links[i].object;
  return links;
}

}  // namespace qoredit::test
