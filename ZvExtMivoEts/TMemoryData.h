#pragma once
// The abstract base of the memory items of a device (register, timer,
// variable): a memory position, a size type, a direction and a transmission
// priority, with a few values and flags. Stored in one record.
#include <cstdint>

#include "TDataBasis.h"
#include "TEnumMemoryDirection.h"

// Stored as their numbers; the model gives them no names.
enum TEnumSizeType : std::int8_t {};
enum TEnumTransmissionPriority : std::int8_t {};

class TMemoryData : public TDataBasis {
 public:
  TMemoryData(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle);
  ~TMemoryData() override;

  int GetQuickHelpIndexOffset() const override;  // -1
  int ListStyle() override;                      // -1
  int GetIcon() override;                        // -1
  bool AllowChild(int typ) override;             // true
  bool IsVisible() override;                     // false
  void Write(TDatenStruktur& datensatz) override;
  void InitFromDB(TDatenStruktur& datensatz) override;
  bool GlobalParameterEnabled() override;  // false

  void SetMemoryPos(std::uint32_t position, std::uint8_t positionByte);
  // Every value but the further byte, which only the records carry.
  void SetDefaultValues(int firstValue, TEnumSizeType sizeType, TEnumMemoryDirection direction,
                        std::uint32_t memoryPosition, std::uint8_t positionByte, TEnumTransmissionPriority priority,
                        bool flag1, bool flag2, bool flag3, bool flag4, bool flag5, int lastValue);

 private:
  int FirstValue = 0;
  TEnumSizeType SizeType = static_cast<TEnumSizeType>(1);
  TEnumMemoryDirection Direction = static_cast<TEnumMemoryDirection>(0);
  std::uint32_t MemoryPosition = 0;
  std::uint8_t PositionByte = 0;
  TEnumTransmissionPriority Priority = static_cast<TEnumTransmissionPriority>(3);
  std::int8_t FurtherByte = 4;
  int LastValue = 0;
  bool Flag1 = false;
  bool Flag2 = false;
  bool Flag3 = false;
  bool Flag4 = false;
  bool Flag5 = false;
};
