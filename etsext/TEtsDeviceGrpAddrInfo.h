#pragma once
// The group-address data of one device as its tables need them: the device's
// group addresses in ascending order, and its associations (which object is
// linked to which address). It reads the device objects in use and their
// links from ETS2; the address of a linked sub group comes from the caller's
// association map (ETS2 sub group id to address word) when the map has it,
// else from ETS2.
//
// An association entry is one 16-bit word: the group address's position in
// the address table (from 1) in the high byte, the object number in the low
// byte. The entries go by object number; an object's sending address comes
// first, its other addresses follow in ascending order.
#include <list>
#include <map>
#include <optional>
#include <vector>

class TEtsDeviceParam;

class TEtsDeviceGrpAddrInfo {
 public:
  TEtsDeviceGrpAddrInfo(TEtsDeviceParam* deviceParam, std::map<long, unsigned short>* associations);
  ~TEtsDeviceGrpAddrInfo();

  // False when done; true when ETS2 could not be read.
  bool Read();
  // Append the words; false when done, true before a successful Read.
  bool GetDataForGrpAddrTabelle(std::list<unsigned short>& addresses) const;
  bool GetDataForVerbindungsTabelle(std::list<unsigned short>& associations) const;

 private:
  std::optional<unsigned short> AddressOf(long subGroupId) const;

  TEtsDeviceParam* deviceParam_;
  std::map<long, unsigned short>* associations_;
  bool read_ = false;
  std::vector<unsigned short> addresses_;
  std::vector<unsigned short> entries_;
};
