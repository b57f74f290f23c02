#pragma once
// ETS2 keeps no transactions. While a road that writes ETS2's data runs, the
// journal reads what each of its writes is about to replace, the first time
// a write touches it, so that a road that fails can put ETS2's data back as
// they were: device parameter values, device objects' flags, and the links
// of device objects with their send flags.
#include <cstdint>
#include <vector>

class TEts2Cdi;

namespace etsbridge {

class Ets2WriteJournal {
 public:
  explicit Ets2WriteJournal(TEts2Cdi& cdi) : cdi_(cdi) {}

  // Each reads what the write replaces, unless kept already; false when ETS2
  // did not say it, and the write must not be sent.
  bool keepParameter(std::int32_t deviceParamId);
  bool keepObjectFlags(std::int32_t deviceObjectId);
  bool keepObjectLinks(std::int32_t deviceObjectId);
  // The links of the device object the link belongs to.
  bool keepLinksAround(std::int32_t subToObjectId);

  bool empty() const { return entries_.empty(); }
  // Puts back what the writes replaced, the last kept first; false when ETS2
  // refused or failed any of it twice (the rest is put back all the same).
  // The journal is empty afterwards.
  bool undo();

 private:
  struct Link {
    std::int32_t subGroupId = 0;
    std::int32_t subToObjectId = 0;
    bool sending = false;
  };
  struct Flags {
    std::int16_t read = 0, write = 0, comm = 0, transmit = 0, update = 0;
  };
  enum class Kind { Parameter, ObjectFlags, ObjectLinks };
  struct Entry {
    Kind kind = Kind::Parameter;
    std::int32_t id = 0;
    std::int32_t value = 0;
    Flags flags;
    std::vector<Link> links;
  };

  bool kept(Kind kind, std::int32_t id) const;
  bool readFlags(std::int32_t deviceObjectId, Flags& flags);
  bool readLinks(std::int32_t deviceObjectId, std::vector<Link>& links);
  bool undo(const Entry& entry);
  bool undoFlags(const Entry& entry);
  bool undoLinks(const Entry& entry);

  TEts2Cdi& cdi_;
  std::vector<Entry> entries_;
};

}  // namespace etsbridge
