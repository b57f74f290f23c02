#pragma once
// The ETS2 parameters of one device. Parameters are named by their display
// order (60 device type number, 61 number of keys, 62 key arrangement, and the
// display orders that switch communication objects on and off) or by their
// name ("DeviceId"). Every call reads ETS2 anew.
//
// A Hold keeps what was read: while one lives, the device's parameters and
// objects are read from ETS2 once and answered from memory (a compile reads
// them several times over and nothing changes them meanwhile); a value set
// through this object reads anew.
//
// Result codes: 0 done; 1 no such parameter (or object); 2 a communication
// object the value enables has no device object; 3 ETS2 could not be read or
// refused the value.
#include <cstdint>
#include <list>
#include <optional>
#include <vector>

#include "AnsiString.h"
#include "DalRecords.h"

class TEts2Cdi;

class TEtsDeviceParam {
 public:
  class Hold {
   public:
    explicit Hold(TEtsDeviceParam* params);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    TEtsDeviceParam* params_;
  };

  TEtsDeviceParam(TEts2Cdi* cdi, long deviceId);
  ~TEtsDeviceParam();

  TEts2Cdi* GetEts2Cdi() const { return cdi_; }
  long GetDeviceId() const { return deviceId_; }

  unsigned char GetDeviceParamData(short number, long& value);
  // The value and the communication objects it enables, with their device objects.
  unsigned char GetDeviceParamData(short displayOrder, long& value, std::list<tagDAL_OBJECT_INFO>& objects);
  // Writes the value into ETS2 and lists the communication objects it enables.
  unsigned char SetDeviceParamData(short displayOrder, long value, std::list<tagDAL_OBJECT_INFO>& objects);
  unsigned char SetDeviceParamData(AnsiString name, long value);

  // The program parameter of that name among the device's parameters: ETS2's
  // parameter id, the same in every device of the program.
  unsigned char FindParameterId(const AnsiString& name, std::int32_t& parameterId);
  // The device's parameter record of that program parameter; the device's
  // parameters are read only up to it.
  unsigned char FindDeviceParamId(std::int32_t parameterId, std::int32_t& deviceParamId);
  // Writes the value of one device parameter record into ETS2.
  unsigned char SetDeviceParamValue(std::int32_t deviceParamId, long value);

  // The number of communication objects of the device: one more than the
  // largest object number; 0 when ETS2 cannot be read.
  long GetMaxObjectNumber();
  // The device's communication objects as ETS2 has them; false when ETS2 cannot be read.
  bool ReadDeviceObjects(std::vector<DAL_DEVICE_OBJECT>& objects);

 private:
  // The device's parameters; false when ETS2 cannot be read.
  bool ReadParams(std::vector<DAL_DEVICE_PARAM>& params);
  unsigned char Find(short displayOrder, DAL_DEVICE_PARAM& found);
  // The device's parameter whose program parameter has that name.
  unsigned char FindByName(const AnsiString& name, DAL_DEVICE_PARAM& found);
  unsigned char ListObjects(const DAL_DEVICE_PARAM& param, std::int32_t value, std::list<tagDAL_OBJECT_INFO>& objects);

  void Forget();

  TEts2Cdi* cdi_;
  long deviceId_;
  int holds_ = 0;
  std::optional<std::vector<DAL_DEVICE_PARAM>> heldParams_;
  std::optional<std::vector<DAL_DEVICE_OBJECT>> heldObjects_;
};
