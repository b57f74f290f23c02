/*
 * Holds the values of a device's memory item and moves them between the fields and the columns of
 * one record. Write and InitFromDB mirror each other on top of the TDataBasis columns, so a change
 * of column has to be made in both. SetDefaultValues fills nearly all fields in one call,
 * SetMemoryPos just the position. Derived classes such as TMemoryTimer supply the record type.
 */
#include "TMemoryData.h"

#include "Trace.h"

namespace {

// The low byte of a column, read back with its sign.
std::int8_t signedLowByte(int value) { return static_cast<std::int8_t>(static_cast<std::uint8_t>(value & 0xFF)); }

}  // namespace

TMemoryData::TMemoryData(IHostWindow* mainHandle, int systemHandle, int parentHandle, AnsiString name, int handle)
    : TDataBasis(mainHandle, systemHandle, parentHandle, std::move(name), handle) {
  QOR_TRACE("TMemoryData::TMemoryData");
}

TMemoryData::~TMemoryData() { QOR_TRACE("TMemoryData::~TMemoryData"); }

int TMemoryData::GetQuickHelpIndexOffset() const {
  QOR_TRACE("TMemoryData::GetQuickHelpIndexOffset");
  return -1;
}

int TMemoryData::ListStyle() {
  QOR_TRACE("TMemoryData::ListStyle");
  return -1;
}

int TMemoryData::GetIcon() {
  QOR_TRACE("TMemoryData::GetIcon");
  return -1;
}

bool TMemoryData::AllowChild(int) {
  QOR_TRACE("TMemoryData::AllowChild");
  return true;
}

bool TMemoryData::IsVisible() {
  QOR_TRACE("TMemoryData::IsVisible");
  return false;
}

bool TMemoryData::GlobalParameterEnabled() {
  QOR_TRACE("TMemoryData::GlobalParameterEnabled");
  return false;
}

void TMemoryData::Write(TDatenStruktur& datensatz) {
  QOR_TRACE("TMemoryData::Write");
  TDataBasis::Write(datensatz);
  datensatz.Param4 = FirstValue;
  datensatz.Param8 = SizeType;
  datensatz.Param10 = Direction;
  // The unsigned position passes through a signed column; InitFromDB casts it back, so a position
  // above the int range is stored as a negative number and returns unchanged.
  datensatz.Param11 = static_cast<int>(MemoryPosition);
  datensatz.Param12 = PositionByte;
  datensatz.Param14 = Priority;
  datensatz.Param15 = FurtherByte;
  datensatz.Param16 = LastValue;
  // The flag numbers do not follow the column numbers: Flag3 goes to Bool7, Flag4 to Bool6 and
  // Flag5 to Bool3. Reordering them on one side only would swap flags on loading.
  datensatz.Bool4 = Flag1;
  datensatz.Bool5 = Flag2;
  datensatz.Bool7 = Flag3;
  datensatz.Bool6 = Flag4;
  datensatz.Bool3 = Flag5;
}

void TMemoryData::InitFromDB(TDatenStruktur& datensatz) {
  QOR_TRACE("TMemoryData::InitFromDB");
  TDataBasis::InitFromDB(datensatz);
  FirstValue = datensatz.Param4;
  SizeType = static_cast<TEnumSizeType>(signedLowByte(datensatz.Param8));
  Direction = static_cast<TEnumMemoryDirection>(signedLowByte(datensatz.Param10));
  MemoryPosition = static_cast<std::uint32_t>(datensatz.Param11);
  // Kept unsigned, unlike its neighbours: 200 stays 200 here, while signedLowByte would turn it
  // into -56.
  PositionByte = static_cast<std::uint8_t>(datensatz.Param12 & 0xFF);
  Priority = static_cast<TEnumTransmissionPriority>(signedLowByte(datensatz.Param14));
  FurtherByte = signedLowByte(datensatz.Param15);
  LastValue = datensatz.Param16;
  Flag1 = datensatz.Bool4;
  Flag2 = datensatz.Bool5;
  Flag3 = datensatz.Bool7;
  Flag4 = datensatz.Bool6;
  Flag5 = datensatz.Bool3;
}

void TMemoryData::SetMemoryPos(std::uint32_t position, std::uint8_t positionByte) {
  QOR_TRACE("TMemoryData::SetMemoryPos");
  MemoryPosition = position;
  PositionByte = positionByte;
}

// Takes the values unchecked. The five flags stand side by side, and bool and int convert into
// each other, so arguments in the wrong order still compile.
void TMemoryData::SetDefaultValues(int firstValue, TEnumSizeType sizeType, TEnumMemoryDirection direction,
                                   std::uint32_t memoryPosition, std::uint8_t positionByte,
                                   TEnumTransmissionPriority priority, bool flag1, bool flag2, bool flag3, bool flag4,
                                   bool flag5, int lastValue) {
  QOR_TRACE("TMemoryData::SetDefaultValues");
  FirstValue = firstValue;
  SizeType = sizeType;
  Direction = direction;
  MemoryPosition = memoryPosition;
  PositionByte = positionByte;
  Priority = priority;
  Flag1 = flag1;
  Flag2 = flag2;
  Flag3 = flag3;
  Flag4 = flag4;
  Flag5 = flag5;
  LastValue = lastValue;
}
