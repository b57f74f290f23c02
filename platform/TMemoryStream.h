#pragma once
// VCL-style streams: the abstract stream and the memory stream, with the
// member names the system uses. Positions and sizes are 32-bit ints as in the
// original; a negative or oversized request is refused, never wrapped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "AnsiString.h"
#include "Exception.h"

class EReadError : public Exception {
 public:
  using Exception::Exception;
};
class EWriteError : public Exception {
 public:
  using Exception::Exception;
};

enum TSeekOrigin { soFromBeginning = 0, soFromCurrent = 1, soFromEnd = 2 };

class TStream {
 public:
  virtual ~TStream() = default;
  // Answers the number of bytes read or written.
  virtual int Read(void* buffer, int count) = 0;
  virtual int Write(const void* buffer, int count) = 0;
  // Answers the new position; a target outside 0..INT_MAX is clamped to that range.
  virtual int Seek(int offset, TSeekOrigin origin) = 0;
  virtual int Size() const = 0;
  virtual void SetSize(int size) = 0;

  int Position() { return Seek(0, soFromCurrent); }
  void SetPosition(int position) { Seek(position, soFromBeginning); }
  // Throw EReadError / EWriteError when not every byte could be moved.
  void ReadBuffer(void* buffer, int count);
  void WriteBuffer(const void* buffer, int count);
  // Copies count bytes from source's position (count 0: the whole source from its start).
  int CopyFrom(TStream& source, int count);
};

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  int Read(void* buffer, int count) override;
  int Write(const void* buffer, int count) override;
  int Seek(int offset, TSeekOrigin origin) override;
  int Size() const override { return static_cast<int>(data_.size()); }
  void SetSize(int size) override;

  void Clear();
  std::uint8_t* Memory() { return data_.data(); }
  const std::uint8_t* Memory() const { return data_.data(); }
  void LoadFromStream(TStream& source);
  void SaveToStream(TStream& target) const;
  // The path as the program holds paths (Windows-1252). Throws Exception
  // (platform::FileError) when the file cannot be read, is no plain file or
  // is larger than INT_MAX bytes; the stream then stays as it was.
  void LoadFromFile(const std::string& path);
  // Writes to a temporary file and renames it into place.
  void SaveToFile(const std::string& path) const;

  // Convenience for our own code: the whole content as bytes.
  std::string_view view() const { return {reinterpret_cast<const char*>(data_.data()), data_.size()}; }
  std::string str() const { return std::string(view()); }
  void assign(std::string_view bytes);

 private:
  std::vector<std::uint8_t> data_;
  std::size_t position_ = 0;
};
