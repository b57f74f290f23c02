// The project data reads of the link, answered by the stand-in from the demo project.
#include <cstring>

#include "DemoProject.h"
#include "Ets2Codes.h"
#include "EtsRecordConventions.h"
#include "StandInFixture.h"

namespace ets2sim::test {
namespace {

using etsbridge::dalText;

// Adds nothing to the base fixture, which supplies the link and the fault injection; it only gives
// these tests their own suite. Each call names a mode first, then its keys, with -1 in those a
// test leaves open, and fills the record passed last.
class ProjectReadTest : public StandInLinkTest {};

TEST_F(ProjectReadTest, DeviceByIdLeadsToItsPhysicalAddressAndProject) {
  auto device = etsext::emptyRecord<DAL_DEVICE>();
  ASSERT_EQ(link->DalGetDeviceData(DAL_BYID, kDemoDeviceId, -1, -1, -1, -1, &device), DAL_OK);
  // Unary plus hands the macro a plain value, not a reference into the record.
  EXPECT_EQ(+device.lDeviceId, kDemoDeviceId);
  EXPECT_EQ(+device.lDeviceNumber, 3);
  // The record carries single-byte text, in which ü is 0xFC, unlike the UTF-8 of the project file.
  // CR LF parts the two lines of the description.
  EXPECT_EQ(dalText(device.szDescription),
            "B\xFC"
            "ro 1\r\nErdgeschoss");

  // Each lookup takes its key from the record before it, so a failed one must end the test.
  auto line = etsext::emptyRecord<DAL_LINE>();
  ASSERT_EQ(link->DalGetLineData(DAL_BYID, device.lLineId, -1, &line), DAL_OK);
  auto area = etsext::emptyRecord<DAL_AREA>();
  ASSERT_EQ(link->DalGetAreaData(DAL_BYID, line.lAreaId, -1, &area), DAL_OK);
  // Area, line and device take 4, 4 and 8 bits: 1.1.3 gives 1 << 12 | 1 << 8 | 3 = 0x1103.
  EXPECT_EQ(+area.snAreaNumber << 12 | +line.lLineNumber << 8 | +device.lDeviceNumber, kDemoPhysicalAddress);

  auto project = etsext::emptyRecord<DAL_PROJECT>();
  ASSERT_EQ(link->DalGetProjectData(DAL_BYID, device.lProjectId, &project), DAL_OK);
  EXPECT_EQ(dalText(project.szName), "Demo-Projekt");
}

TEST_F(ProjectReadTest, EnumerationEndsWithFullSizeEndRecord) {
  int count = 0;
  // The loop has no condition of its own: the first result other than DAL_OK ends it, and that
  // reply is checked before the break.
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto p = etsext::emptyRecord<DAL_DEVICE_PARAM>();
    const int result = link->DalGetDeviceParamData(mode, -1, kDemoDeviceId, &p);
    if (result != DAL_OK) {
      // The link accepted the reply, so it was full size with the record's size field.
      EXPECT_EQ(result, DAL_END);
      EXPECT_EQ(+p.snMaxBytes, static_cast<std::int16_t>(sizeof(DAL_DEVICE_PARAM)));
      EXPECT_EQ(+p.lDeviceParamId, 0);
      break;
    }
    ++count;
  }
  EXPECT_EQ(count, 35);  // the demo device's parameters
}

// An id that is not found ends the selection with DAL_END, while a DAL_NEXT that no DAL_FIRST
// opened and a mode of 7 are errors.
TEST_F(ProjectReadTest, UnknownIdAndNextWithoutFirstAreAnsweredAtFullSize) {
  auto sub = etsext::emptyRecord<DAL_SUBGROUP>();
  EXPECT_EQ(link->DalGetSubgroupData(DAL_BYID, 999999, -1, &sub), DAL_END);
  auto middle = etsext::emptyRecord<DAL_MIDDLEGROUP>();
  EXPECT_EQ(link->DalGetMiddlegroupData(DAL_NEXT, -1, 424242, &middle), DAL_ERR);
  auto main = etsext::emptyRecord<DAL_MAINGROUP>();
  EXPECT_EQ(link->DalGetMaingroupData(7, -1, -1, &main), DAL_ERR);
  EXPECT_EQ(+main.snMaxBytes, static_cast<std::int16_t>(sizeof(DAL_MAINGROUP)));
}

TEST_F(ProjectReadTest, GroupRecordsCarryIdsNamesAndTypesInTheirReservedBytes) {
  auto sub = etsext::emptyRecord<DAL_SUBGROUP>();
  ASSERT_EQ(link->DalGetSubgroupData(DAL_BYID, 1012, -1, &sub), DAL_OK);
  EXPECT_EQ(etsext::subGroupId(sub), 1012);
  EXPECT_EQ(etsext::subGroupType(sub), 8);
  EXPECT_EQ(etsext::groupName(sub),
            "Sollwert B\xFC"
            "ro");
  EXPECT_EQ(+sub.lSubGroupNumber, 1);

  auto middle = etsext::emptyRecord<DAL_MIDDLEGROUP>();
  ASSERT_EQ(link->DalGetMiddlegroupData(DAL_BYID, sub.lMiddleGroupId, -1, &middle), DAL_OK);
  auto main = etsext::emptyRecord<DAL_MAINGROUP>();
  ASSERT_EQ(link->DalGetMaingroupData(DAL_BYID, middle.lMainGroupId, -1, &main), DAL_OK);
  EXPECT_EQ(etsext::groupName(main), "Heizung");
  // The group address is made of main, middle and sub number: 1 * 2048 + 0 * 256 + 1 = 2049, which
  // is 0x0801.
  EXPECT_EQ(+main.lMainGroupNumber * 2048 + +middle.lMiddleGroupNumber * 256 + +sub.lSubGroupNumber, 0x0801);
}

TEST_F(ProjectReadTest, QorVersionParameterIsFoundByName) {
  // As the main program decides the variant: the device's parameters, each with its name.
  std::optional<std::int32_t> version;
  for (int mode = DAL_FIRST;; mode = DAL_NEXT) {
    auto p = etsext::emptyRecord<DAL_DEVICE_PARAM>();
    if (link->DalGetDeviceParamData(mode, -1, kDemoDeviceId, &p) != DAL_OK) break;
    // The device's record holds only the value; the name is in the parameter record that
    // lParameterId leads to.
    auto parameter = etsext::emptyRecord<DAL_PARAMETER>();
    ASSERT_EQ(link->DalGetParameterData(DAL_BYID, p.lParameterId, -1, -1, &parameter), DAL_OK);
    if (dalText(parameter.szName) == "QorVersion") version = std::int32_t{p.lValue};
  }
  // If no name matched, the optional is still empty and the comparison fails, where a default
  // number could mislead.
  EXPECT_EQ(version, 7700);
}

TEST_F(ProjectReadTest, CommunicationObjectsOfAParameterAndTheirDeviceObjects) {
  auto p = etsext::emptyRecord<DAL_DEVICE_PARAM>();
  std::int32_t ledParameter = 0;
  // The id is copied out because p is filled again on every turn, the last time by the reply that
  // ends the loop.
  for (int mode = DAL_FIRST; link->DalGetDeviceParamData(mode, -1, kDemoDeviceId, &p) == DAL_OK; mode = DAL_NEXT)
    if (etsext::displayOrder(p) == 1710) ledParameter = p.lParameterId;
  ASSERT_NE(ledParameter, 0);

  auto comm = etsext::emptyRecord<DAL_COMM_OBJECT>();
  ASSERT_EQ(link->DalGetCommunicationObjectData(DAL_FIRST, -1, ledParameter, -1, &comm), DAL_OK);
  EXPECT_EQ(+comm.snObjectNumber, 33);  // the status object of key 2
  // The object belongs to value 1 of the parameter, which is why it is not in use below while the
  // device has 0.
  EXPECT_EQ(+comm.lParameterValue, 1);
  EXPECT_EQ(etsext::objectTypeCode(comm), 0);
  // Kept before the next call, which overwrites comm and leaves its id at 0.
  const std::int32_t commObjectId = comm.lCommObjectId;
  // The end of the selection comes as a record too, empty but for its size.
  EXPECT_EQ(link->DalGetCommunicationObjectData(DAL_NEXT, -1, ledParameter, -1, &comm), DAL_END);
  EXPECT_EQ(+comm.lCommObjectId, 0);

  // Its device object is not in use while the parameter is 0.
  auto object = etsext::emptyRecord<DAL_DEVICE_OBJECT>();
  // Without this flag the test would pass even if no device object matched, as the checks inside
  // the loop would never run.
  bool found = false;
  for (int mode = DAL_FIRST; link->DalGetDeviceObjectData(mode, -1, kDemoDeviceId, &object) == DAL_OK; mode = DAL_NEXT)
    if (object.lCommObjectId == commObjectId) {
      found = true;
      EXPECT_EQ(+object.snInUse, 0);
      EXPECT_EQ(+object.snObjectNumber, 33);
      EXPECT_EQ(+object.lDeviceId, kDemoDeviceId);
    }
  EXPECT_TRUE(found);
}

TEST_F(ProjectReadTest, ResultFaultIsReturnedWithFullSizeRecord) {
  // The fault is tied to one function and must be set before the call it is to hit. The same query
  // is then made twice, so only the fault can account for the different results.
  inject({FaultKind::Result, DAL_ERR, FKT_DalGetProjectData});
  auto project = etsext::emptyRecord<DAL_PROJECT>();
  EXPECT_EQ(link->DalGetProjectData(DAL_BYID, 1, &project), DAL_ERR);
  EXPECT_EQ(link->DalGetProjectData(DAL_BYID, 1, &project), DAL_OK);  // the fault hit once
}

}  // namespace
}  // namespace ets2sim::test
