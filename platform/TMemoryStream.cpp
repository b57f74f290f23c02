/*
 * Moves bytes between streams, memory and files. The all-or-nothing calls are built on Read and
 * Write, which report short counts, and turn a shortfall into an exception. The memory stream
 * keeps one byte vector and one position, which may lie past the end after a Seek. Loading
 * replaces the content and rewinds to the start.
 */
#include "TMemoryStream.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "AtomicFile.h"
#include "FileNames.h"

void TStream::ReadBuffer(void* buffer, int count) {
  if (count < 0 || Read(buffer, count) != count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int count) {
  if (count < 0 || Write(buffer, count) != count) throw EWriteError("Stream write error");
}

int TStream::CopyFrom(TStream& source, int count) {
  // Zero means the whole source, so an empty source copies nothing and returns 0.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  if (count < 0) throw EReadError("Stream read error");
  // At most 64 KiB are held at once: 150000 bytes go as 65536, 65536 and 18928. If a later chunk
  // fails, the earlier ones stay written.
  std::vector<std::uint8_t> buffer(static_cast<std::size_t>(std::min(count, 1 << 16)));
  int left = count;
  while (left > 0) {
    int n = std::min(left, static_cast<int>(buffer.size()));
    source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    left -= n;
  }
  return count;
}

int TMemoryStream::Read(void* buffer, int count) {
  // The position can be past the end; this test also keeps the subtraction below from wrapping.
  if (count <= 0 || position_ >= data_.size()) return 0;
  std::size_t n = std::min(static_cast<std::size_t>(count), data_.size() - position_);
  std::memcpy(buffer, data_.data() + position_, n);
  position_ += n;
  return static_cast<int>(n);
}

int TMemoryStream::Write(const void* buffer, int count) {
  if (count <= 0) return 0;
  const std::size_t end = position_ + static_cast<std::size_t>(count);
  // Sizes are reported as int, so a write ending beyond INT_MAX stores nothing, and WriteBuffer
  // then throws.
  if (end > static_cast<std::size_t>(INT_MAX)) return 0;
  // Writing past the end fills the gap with zeros: with 4 bytes held and position 10, writing 2
  // gives 12 bytes, of which 4 to 9 are zero.
  if (end > data_.size()) data_.resize(end);
  std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
  position_ = end;
  return count;
}

int TMemoryStream::Seek(int offset, TSeekOrigin origin) {
  // The sum is taken in 64 bits so it cannot overflow before clamping: position 10 with offset -15
  // gives -5, hence 0.
  long long base = 0;
  if (origin == soFromCurrent)
    base = static_cast<long long>(position_);
  else if (origin == soFromEnd)
    base = static_cast<long long>(data_.size());
  long long target = std::clamp<long long>(base + offset, 0, INT_MAX);
  position_ = static_cast<std::size_t>(target);
  return static_cast<int>(target);
}

void TMemoryStream::SetSize(int size) {
  if (size < 0) throw EWriteError("Stream size error");
  data_.resize(static_cast<std::size_t>(size));
  if (position_ > data_.size()) position_ = data_.size();
}

void TMemoryStream::Clear() {
  data_.clear();
  position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  // Reading into a separate buffer keeps the old content when the read throws.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(source.Size()));
  source.ReadBuffer(bytes.data(), static_cast<int>(bytes.size()));
  data_ = std::move(bytes);
  position_ = 0;
}

void TMemoryStream::SaveToStream(TStream& target) const {
  target.WriteBuffer(data_.data(), static_cast<int>(data_.size()));
}

void TMemoryStream::LoadFromFile(const std::string& path) {
  // A stream counts its bytes in an int: a larger file is refused before it is read.
  assign(platform::readNamedFile(platform::systemName(path), static_cast<std::uintmax_t>(INT_MAX)));
}

void TMemoryStream::SaveToFile(const std::string& path) const {
  platform::writeFileAtomically(platform::systemName(path), view());
}

void TMemoryStream::assign(std::string_view bytes) {
  data_.assign(bytes.begin(), bytes.end());
  position_ = 0;
}
