/*
 * Plays EIB bus requests against simulated devices held in memory by physical address. A request
 * that talks to a device finds it through addressed() and builds one Telegrams object, which
 * counts the traffic on the shared meter and applies that request's fault. Plain reads and writes
 * work on the connection that setAddress and then startComm opened, while resetBcu,
 * executeProcedure and dbDownload open one themselves where they need it. A procedure goes from
 * raw block through parse into adm1Steps, which resolves the whole list before executeProcedure
 * sends its first telegram.
 */
#include "SimBus.h"

#include <algorithm>
#include <set>

#include "LittleEndian.h"

namespace ets2sim {
namespace {

namespace le = platform::le;

// executeProcedure accepts a procedure only when its entry 0 equals these 16 bytes exactly.
constexpr std::array<std::uint8_t, 16> kProcedureHeader = {0xE0, 0xAD, 0x08, 0xA7, 0x6F, 0xC7, 0xD3, 0x11,
                                                           0xB2, 0x61, 0x00, 0x10, 0x4B, 0x09, 0x1E, 0x6B};
// The first byte of an entry. adm1Steps refuses the whole procedure when it meets any other code
// before End.
constexpr std::uint8_t kConnect = 0x0E, kDisconnect = 0x0F, kRestart = 0x0C, kEnd = 0xFF, kWrite = 0x08,
                       kWriteVerify = 0x09, kWriteDirect = 0x0A, kWriteUserMem = 0x38, kWriteVerifyUserMem = 0x39,
                       kWriteDirectUserMem = 0x3A;
// Bytes of a segment's record ahead of its data; parse takes only the fields at offsets 4, 10 and
// 14 from it.
constexpr std::uint32_t kSegmentRecord = 26;
// A direct write carries its data inside the 16-byte entry: one code byte and two 2-byte addresses
// leave 11.
constexpr std::uint32_t kMaxDirect = 11;

// Addresses whose bytes read one too high while a request's fault sets wrongIdentity; see byteAt.
bool isIdentityBcu(std::uint32_t a) { return (a >= 0x104 && a <= 0x107) || a == 0x10A || a == 0x110; }
bool isIdentityUser(std::uint32_t a) {
  return a == 0xED5A || a == 0xED5B || a == 0xED80 || a == 0xED81 || a == 0xEE80 || a == 0xEE81;
}

}  // namespace

std::optional<Adm1Procedure> Adm1Procedure::parse(std::span<const std::uint8_t> block) {
  try {
    Adm1Procedure p;
    p.meter = le::getU16(block, 0);
    p.address = le::getU16(block, 2);
    p.argument = le::getU16(block, 4);
    const std::uint32_t size = le::getU32(block, 6);
    // The list needs at least the header and one entry. With size 48 the entries start at 10, 26
    // and 42, and the first segment record at 58.
    if (size % 16 != 0 || size < 32 || size > block.size() - 10) return std::nullopt;
    for (std::uint32_t at = 10; at < 10 + size; at += 16) {
      std::array<std::uint8_t, 16> entry;
      std::copy_n(block.begin() + at, 16, entry.begin());
      p.entries.push_back(entry);
    }
    std::size_t at = 10 + size;
    while (at < block.size()) {
      Adm1Segment s;
      s.kind = le::getU16(block, at + 4);
      s.first = le::getU32(block, at + 10);
      s.last = le::getU32(block, at + 14);
      if (s.last < s.first || s.last > kUserMemoryLast) return std::nullopt;
      // Both ends belong to the segment, so first 0x4000 and last 0x40FF give 256 bytes of data,
      // followed by 256 bytes of mask.
      const std::size_t n = std::size_t{s.last} - s.first + 1;
      at += kSegmentRecord;
      if (n > block.size() || 2 * n > block.size() - at) return std::nullopt;
      s.data.assign(block.begin() + at, block.begin() + at + n);
      s.mask.assign(block.begin() + at + n, block.begin() + at + 2 * n);
      at += 2 * n;
      p.segments.push_back(std::move(s));
    }
    return p;
  } catch (const Exception&) {
    return std::nullopt;
  }
}

// Reads the entries as they stand: unlike adm1Steps it neither stops at End nor checks that last
// is not below first.
std::vector<FaultQuery::Range> Adm1Procedure::ranges() const {
  std::vector<FaultQuery::Range> out;
  for (const auto& e : entries) {
    const std::uint32_t first16 = static_cast<std::uint32_t>(e[1] << 8 | e[2]);
    const std::uint32_t last16 = static_cast<std::uint32_t>(e[3] << 8 | e[4]);
    switch (e[0]) {
      case kWrite:
      case kWriteVerify:
      case kWriteDirect:
        out.push_back({first16, last16, false});
        break;
      case kWriteUserMem:
      case kWriteVerifyUserMem:
        // Byte 5 holds address bits 16 to 19, first in the high nibble and last in the low one:
        // 0x12 with first16 0x3456 and last16 0x0010 gives 0x13456 to 0x20010.
        out.push_back({((e[5] >> 4) & 0xFu) << 16 | first16, (e[5] & 0xFu) << 16 | last16, true});
        break;
      case kWriteDirectUserMem:
        // No bits above 16 here, because byte 5 is already the first data byte of a direct write.
        out.push_back({first16, last16, true});
        break;
      default:
        break;
    }
  }
  return out;
}

// The telegrams of one request to one device: counts them, applies the
// fault's power loss and tells whether the device heard and answered.
class SimBus::Telegrams {
 public:
  // A power loss after 0 telegrams must strike before the first one, which after() cannot do since
  // it runs only once a telegram has been counted. The device may be null: telegrams to it are
  // still counted, but nobody hears them.
  Telegrams(SimBus& bus, SimQorDevice* device, const BusFault& fault) : bus_(bus), device_(device), fault_(fault) {
    if (fault_.powerLossAfter && *fault_.powerLossAfter == 0 && device_) device_->setPowered(false);
  }

  bool alive() const { return device_ && device_->powered() && !fault_.absent; }

  // ETS2 to the device; true when the device heard it.
  bool send(std::uint32_t octets) {
    // Taken before after() can cut the power: with powerLossAfter 1 the first telegram is still
    // heard, and only the acknowledgement fails.
    const bool heard = alive();
    bus_.meter_.count(octets);
    after();
    return heard;
  }
  // The device to ETS2; nothing when it cannot answer.
  bool answer(std::uint32_t octets) {
    if (!alive()) return false;
    bus_.meter_.count(octets);
    after();
    return true;
  }
  // A connected data telegram to the device, acknowledged by it; apply runs
  // once the device has it.
  template <class Apply>
  bool dataOut(std::uint32_t octets, Apply apply) {
    // When the power goes with the data telegram itself, apply still runs but the acknowledgement
    // is missing, so the caller sees a failure although the device was handed the data.
    if (!send(octets)) return false;
    apply();
    return answer(kControlOctets);
  }
  bool dataOut(std::uint32_t octets) {
    return dataOut(octets, [] {});
  }
  // A connected data telegram from the device, acknowledged by ETS2.
  bool dataIn(std::uint32_t octets) {
    if (!answer(octets)) return false;
    // The result is ignored because the data has already reached ETS2; a power loss on this
    // acknowledgement shows only at the next telegram.
    send(kControlOctets);
    return true;
  }

  // Checks the device again after sending, so a power loss on the connect telegram itself leaves
  // no connection.
  bool connect() { return send(kControlOctets) && alive(); }
  void disconnect() { send(kControlOctets); }
  bool restart() {
    // device_ cannot be null inside apply, since dataOut runs it only after the device heard the
    // telegram.
    return dataOut(kRestartOctets, [&] { device_->restart(); });
  }

  bool readMask(std::uint16_t& mask) {
    if (!dataOut(kMaskReadOctets) || !dataIn(kMaskResponseOctets)) return false;
    mask = static_cast<std::uint16_t>(device_->identity().maskVersion + (fault_.wrongIdentity ? 1 : 0));
    return true;
  }

  // Reads [first, last] piece by piece into out.
  bool read(bool user, std::uint32_t first, std::uint32_t last, std::vector<std::uint8_t>& out) {
    const std::uint32_t piece = user ? kUserMemoryPiece : kMemoryPiece;
    const std::uint32_t base = user ? kUserMemoryOctets : kMemoryOctets;
    // The 64-bit counter keeps a += piece from wrapping when last lies near the 32-bit limit. If a
    // piece were 12 bytes, a range of 30 would be read as 12, 12 and 6. Bytes are appended to out,
    // and those of earlier pieces stay there when a later one fails.
    for (std::uint64_t a = first; a <= last; a += piece) {
      const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(piece, std::uint64_t{last} - a + 1));
      if (!dataOut(base) || !dataIn(base + n)) return false;
      for (std::uint32_t i = 0; i < n; ++i) out.push_back(byteAt(user, static_cast<std::uint32_t>(a + i)));
    }
    return true;
  }

  // Writes the bytes that the mask selects, in pieces of consecutive bytes;
  // with verify each piece is read back. Answers the EIB result.
  int write(bool user, std::uint32_t first, std::span<const std::uint8_t> data, std::span<const std::uint8_t> mask,
            bool verify) {
    const std::uint32_t piece = user ? kUserMemoryPiece : kMemoryPiece;
    const std::uint32_t base = user ? kUserMemoryOctets : kMemoryOctets;
    std::size_t i = 0;
    while (i < data.size()) {
      // Unselected bytes are neither sent nor overwritten, and they split the run: mask FF FF 00
      // FF takes two telegrams, even if all four bytes would fit one piece. A mask that selects
      // nothing sends nothing and ends in kOk. The mask must be as long as the data.
      if (mask[i] != 0xFF) {
        ++i;
        continue;
      }
      std::size_t n = 0;
      while (i + n < data.size() && mask[i + n] == 0xFF && n < piece) ++n;
      const auto at = static_cast<std::uint32_t>(first + i);
      const auto bytes = data.subspan(i, n);
      if (!dataOut(base + static_cast<std::uint32_t>(n), [&] { store(user, at, bytes); })) return eib::kWriteFailed;
      if (verify) {
        std::vector<std::uint8_t> back;
        // A read-back that gets no answer is a failed verify, as a wrong byte is.
        if (!read(user, at, static_cast<std::uint32_t>(at + n - 1), back)) return eib::kWriteFailed;
        if (!std::equal(back.begin(), back.end(), bytes.begin()))
          return fault_.verifyMismatch.value_or(eib::kWriteFailed);
      }
      i += n;
    }
    return eib::kOk;
  }

 private:
  // The wrong identity exists only in what is read; the device's memory keeps its true byte.
  std::uint8_t byteAt(bool user, std::uint32_t a) const {
    std::uint8_t v = user ? device_->user(a) : device_->bcu(static_cast<std::uint16_t>(a));
    if (fault_.wrongIdentity && (user ? isIdentityUser(a) : isIdentityBcu(a))) ++v;
    return v;
  }
  void store(bool user, std::uint32_t at, std::span<const std::uint8_t> bytes) {
    for (std::size_t k = 0; k < bytes.size(); ++k) {
      // The mismatch fault stores inverted bytes whether or not the write is verified, but only a
      // verified write reads them back and reports it.
      const std::uint8_t v = fault_.verifyMismatch ? static_cast<std::uint8_t>(~bytes[k]) : bytes[k];
      // Must come before the byte is written, or the erase would wipe it along with the rest of
      // the page.
      if (user) eraseBeforeWrite(static_cast<std::uint32_t>(at + k));
      if (user)
        device_->writeUser(static_cast<std::uint32_t>(at + k), v);
      else
        device_->writeBcu(static_cast<std::uint16_t>(at + k), v);
    }
  }
  // With the mode byte at 1 the device erases a page of its user program
  // the first time a request writes into it.
  void eraseBeforeWrite(std::uint32_t a) {
    // The mode byte is looked at for each byte written, so a procedure that sets it to 1 gets
    // erasing for its later writes. A page written before that is not recorded as erased.
    if (a < kUserPagesFirst || a > kUserPagesLast || device_->user(kModeByte) != 1) return;
    const std::uint32_t page = (a - kUserPagesFirst) / kPageSize;
    // Later writes to the same page skip the erase and so keep what this request has already put
    // there.
    if (!erased_.insert(page).second) return;
    for (std::uint32_t j = 0; j < kPageSize; ++j) device_->writeUser(kUserPagesFirst + page * kPageSize + j, 0xFF);
  }
  // Counts both directions, acknowledgements included. The device stays off when the request ends,
  // as this class never switches it on.
  void after() {
    ++count_;
    if (fault_.powerLossAfter && count_ >= *fault_.powerLossAfter && device_) device_->setPowered(false);
  }

  SimBus& bus_;
  SimQorDevice* device_;
  BusFault fault_;
  // Starts at 0 for each request, whereas the bus's meter runs on across requests.
  std::uint32_t count_ = 0;
  std::set<std::uint32_t> erased_;
};

SimBus::SimBus(const std::vector<BusDeviceConfig>& devices) {
  for (const auto& d : devices) addDevice(d);
}

// A device already at this address is destroyed and replaced, so pointers to it obtained earlier
// become invalid.
SimQorDevice& SimBus::addDevice(const BusDeviceConfig& config) {
  auto& slot = devices_[config.address];
  slot = std::make_unique<SimQorDevice>(config);
  return *slot;
}

SimQorDevice* SimBus::device(std::uint16_t address) {
  auto it = devices_.find(address);
  return it == devices_.end() ? nullptr : it->second.get();
}

const SimQorDevice* SimBus::device(std::uint16_t address) const {
  auto it = devices_.find(address);
  return it == devices_.end() ? nullptr : it->second.get();
}

std::vector<BusDeviceConfig> SimBus::configs() const {
  std::vector<BusDeviceConfig> out;
  for (const auto& [address, d] : devices_) out.push_back(d->config());
  return out;
}

// Puts nothing on the meter and takes no fault, which lets addressed() use it as a plain lookup.
std::vector<std::uint16_t> SimBus::readPhysicalAddresses() const {
  std::vector<std::uint16_t> out;
  for (const auto& [address, d] : devices_)
    if (d->powered() && d->programmingMode()) out.push_back(address);
  return out;
}

// Called anew by each request, because a connection is kept as an address and not as a device. A
// connection to address 0 therefore follows the programming mode as it stands at that moment. Null
// means that nobody will answer.
SimQorDevice* SimBus::addressed(std::uint16_t address) {
  if (address != 0) return device(address);
  // Address 0 reaches the device whose programming button was pressed, whatever its own address; with several
  // in programming mode ETS2 cannot tell which one it is connected to, and with none nobody answers.
  const std::vector<std::uint16_t> answering = readPhysicalAddresses();
  return answering.size() == 1 ? device(answering.front()) : nullptr;
}

// Sends nothing and does not check that a device is there; a wrong address shows only in
// startComm. Choosing the same address again keeps an open connection, another one drops it
// without a disconnect telegram.
int SimBus::setAddress(std::uint16_t, std::uint16_t address) {
  if (selected_ != address) connected_.reset();
  selected_ = address;
  return eib::kOk;
}

int SimBus::startComm(const BusFault& fault) {
  if (!selected_) return eib::kNoConnection;
  // Cleared first so that a failed attempt leaves no connection behind, not even the earlier one.
  connected_.reset();
  Telegrams t(*this, addressed(*selected_), fault);
  if (!t.connect()) return eib::kNoConnection;
  connected_ = selected_;
  return eib::kOk;
}

// Succeeds without a connection too, and whether the device heard the disconnect makes no
// difference.
int SimBus::stopComm(const BusFault& fault) {
  if (!connected_) return eib::kOk;
  Telegrams t(*this, addressed(*connected_), fault);
  t.disconnect();
  connected_.reset();
  return eib::kOk;
}

int SimBus::resetBcu(std::uint16_t address, const BusFault& fault) {
  Telegrams t(*this, addressed(address), fault);
  // A connection already open to this address is reused, which saves the connect telegram. Either
  // way none is left afterwards, so the caller needs startComm again before reading or writing.
  if (connected_ != address && !t.connect()) {
    connected_.reset();
    return eib::kNoConnection;
  }
  connected_.reset();
  const bool done = t.restart();
  t.disconnect();
  return done ? eib::kOk : eib::kWriteFailed;
}

// mask is left unchanged on failure.
int SimBus::readMask(std::uint16_t& mask, const BusFault& fault) {
  if (!connected_) return eib::kNotConnected;
  Telegrams t(*this, addressed(*connected_), fault);
  return t.readMask(mask) ? eib::kOk : eib::kMaskReadFailed;
}

// The range is checked before the connection, so a reversed range answers kInvalidData even when
// nothing is connected.
int SimBus::readBcu(std::uint16_t first, std::uint16_t last, std::vector<std::uint8_t>& out, const BusFault& fault) {
  if (last < first) return eib::kInvalidData;
  if (!connected_) return eib::kNotConnected;
  Telegrams t(*this, addressed(*connected_), fault);
  return t.read(false, first, last, out) ? eib::kOk : eib::kReadFailed;
}

int SimBus::writeBcu(std::uint16_t first, std::span<const std::uint8_t> data, std::span<const std::uint8_t> mask,
                     const BusFault& fault) {
  // The test for empty data comes first because size() - 1 would wrap at 0. From 0xFFFE two bytes
  // still fit, three do not.
  if (data.size() != mask.size() || data.empty() || first + data.size() - 1 > 0xFFFF) return eib::kInvalidData;
  if (!connected_) return eib::kNotConnected;
  Telegrams t(*this, addressed(*connected_), fault);
  return t.write(false, first, data, mask, false);
}

int SimBus::readUser(std::uint32_t first, std::uint32_t last, std::vector<std::uint8_t>& out, const BusFault& fault) {
  if (last < first || last > kUserMemoryLast) return eib::kInvalidData;
  if (!connected_) return eib::kNotConnected;
  Telegrams t(*this, addressed(*connected_), fault);
  return t.read(true, first, last, out) ? eib::kOk : eib::kReadFailed;
}

int SimBus::writeUser(std::uint32_t first, std::span<const std::uint8_t> data, std::span<const std::uint8_t> mask,
                      const BusFault& fault) {
  // Compares by subtraction so that first plus the size cannot overflow; the test of first before
  // it keeps the subtraction from going below zero.
  if (data.size() != mask.size() || data.empty() || first > kUserMemoryLast ||
      data.size() - 1 > kUserMemoryLast - first)
    return eib::kInvalidData;
  if (!connected_) return eib::kNotConnected;
  Telegrams t(*this, addressed(*connected_), fault);
  return t.write(true, first, data, mask, false);
}

namespace {

// One entry of a procedure, resolved against its segments.
struct Adm1Step {
  std::uint8_t code = 0;
  bool user = false;
  bool verify = false;
  std::uint32_t first = 0;
  // Both spans point into the procedure's entries and segments, so the procedure must outlive the
  // steps and stay unchanged.
  std::span<const std::uint8_t> data;
  std::span<const std::uint8_t> mask;  // empty: every byte
};

// The steps up to and including End; nullopt when an entry cannot be run or
// End is missing, so that a flawed list changes nothing on the device.
std::optional<std::vector<Adm1Step>> adm1Steps(const Adm1Procedure& p) {
  std::vector<Adm1Step> steps;
  // Starts behind the header, so step k comes from entry k + 1.
  for (std::size_t k = 1; k < p.entries.size(); ++k) {
    const auto& e = p.entries[k];
    Adm1Step step;
    step.code = e[0];
    const std::uint32_t first16 = static_cast<std::uint32_t>(e[1] << 8 | e[2]);
    const std::uint32_t last16 = static_cast<std::uint32_t>(e[3] << 8 | e[4]);
    switch (step.code) {
      case kEnd:
        steps.push_back(step);
        // Entries behind End are not looked at, so an unknown code there does no harm.
        return steps;
      case kConnect:
      case kDisconnect:
      case kRestart:
        break;
      case kWriteDirect:
      case kWriteDirectUserMem:
        if (last16 < first16 || last16 - first16 + 1 > kMaxDirect) return std::nullopt;
        step.user = step.code == kWriteDirectUserMem;
        step.first = first16;
        step.data = std::span(e.data() + 5, last16 - first16 + 1);
        break;
      case kWrite:
      case kWriteVerify:
      case kWriteUserMem:
      case kWriteVerifyUserMem: {
        step.user = step.code == kWriteUserMem || step.code == kWriteVerifyUserMem;
        step.verify = step.code == kWriteVerify || step.code == kWriteVerifyUserMem;
        step.first = step.user ? ((e[5] >> 4) & 0xFu) << 16 | first16 : first16;
        const std::uint32_t last = step.user ? (e[5] & 0xFu) << 16 | last16 : last16;
        if (last < step.first) return std::nullopt;
        // One segment must cover the whole range; a range that spans two adjacent segments is
        // refused. Where several cover it, the first in chain order supplies the bytes.
        const auto s = std::find_if(p.segments.begin(), p.segments.end(),
                                    [&](const Adm1Segment& c) { return c.first <= step.first && last <= c.last; });
        if (s == p.segments.end()) return std::nullopt;
        // For a segment from 0x4000 and an entry 0x4010 to 0x401F, offset and n are both 16.
        const std::size_t offset = step.first - s->first, n = std::size_t{last} - step.first + 1;
        step.data = std::span(s->data).subspan(offset, n);
        step.mask = std::span(s->mask).subspan(offset, n);
        break;
      }
      default:
        return std::nullopt;
    }
    steps.push_back(step);
  }
  return std::nullopt;  // no End
}

}  // namespace

int SimBus::executeProcedure(const Adm1Procedure& p, const BusFault& fault) {
  if (p.entries.size() < 2 || p.entries[0] != kProcedureHeader || p.entries[1][0] != kConnect) return eib::kInvalidData;
  const auto steps = adm1Steps(p);
  if (!steps) return eib::kInvalidData;
  // The procedure opens its own connection through its Connect entry. The one from startComm is
  // forgotten without a disconnect telegram and is not restored afterwards.
  connected_.reset();
  SimQorDevice* device = addressed(p.address);
  Telegrams t(*this, device, fault);
  bool open = false;
  // Ends a run with its result and sends a disconnect only if a connection is open, so leaving
  // after a Disconnect entry adds no telegram.
  auto close = [&](int result) {
    if (open) t.disconnect();
    return result;
  };
  for (std::size_t k = 0; k < steps->size(); ++k) {
    const Adm1Step& step = (*steps)[k];
    // userAbortAt counts entries with the header as 0: with 3, entries 1 and 2 run and the abort
    // comes before entry 3. With 0 or 1 not even the connect is sent.
    if (fault.userAbortAt && k + 1 >= *fault.userAbortAt) return close(eib::kUserBreak);
    switch (step.code) {
      case kEnd:
        return close(eib::kOk);
      case kConnect:
        if (open) t.disconnect();
        open = t.connect();
        if (!open) return eib::kNoConnection;
        continue;
      case kDisconnect:
        close(0);
        open = false;
        continue;
      default:
        break;
    }
    // A write or restart after a Disconnect entry fails here unless another Connect came between.
    if (!open) return eib::kWriteFailed;
    if (step.code == kRestart) {
      if (!t.restart()) return close(eib::kWriteFailed);
      continue;
    }
    // Direct writes carry no mask, so one that selects every byte is made; it has to live until
    // write returns, which only gets a span of it.
    const std::vector<std::uint8_t> all(step.mask.empty() ? step.data.size() : 0, 0xFF);
    const int r =
        t.write(step.user, step.first, step.data, step.mask.empty() ? std::span(all) : step.mask, step.verify);
    // Stops at the first failure; what earlier steps wrote stays in the device.
    if (r != eib::kOk) return close(r);
  }
  return close(eib::kInvalidData);  // not reached: the steps end with End
}

int SimBus::dbDownload(std::uint16_t address, const DbDownloadScript& script, const BusFault& fault) {
  // A scripted failure or an empty script returns before any telegram, and leaves an open
  // connection as it was.
  if (script.result != eib::kOk) return script.result;
  if (script.bcuMemory.empty() && script.userMemory.empty()) return eib::kOk;
  connected_.reset();
  Telegrams t(*this, addressed(address), fault);
  if (!t.connect()) return eib::kNoConnection;
  // BCU memory goes first, then user memory, all through one Telegrams object, so telegram count
  // and erased pages carry over between the runs.
  for (int user = 0; user < 2; ++user)
    for (const auto& [first, bytes] : user ? script.userMemory : script.bcuMemory) {
      const std::span data(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      const std::vector<std::uint8_t> mask(bytes.size(), 0xFF);
      const int r = t.write(user != 0, first, data, mask, false);
      if (r != eib::kOk) {
        t.disconnect();
        return r;
      }
    }
  // The restart comes only after all runs were written; a failed write disconnects without
  // restarting the device.
  const bool restarted = t.restart();
  t.disconnect();
  return restarted ? eib::kOk : eib::kWriteFailed;
}

}  // namespace ets2sim
