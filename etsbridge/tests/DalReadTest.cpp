// The fourteen project data reads: their request blocks, the checks of their
// replies and what reaches the caller's record.
#include <gtest/gtest.h>

#include "Ets2Codes.h"
#include "Ets2TestSupport.h"
#include "LittleEndian.h"

using namespace etsbridge;
using namespace etsbridge::test;

namespace {

// One row stands for one read and drives both table tests. The call hides the typed record pointer
// behind void*, so reads with different parameter lists share a loop; the cast in each lambda has
// to name the same record type as recordSize, because the tests allocate exactly that many bytes.
struct DalCase {
  const char* name;
  std::uint16_t code;
  std::size_t recordSize;
  std::function<int(TEts2Cdi&, void* record)> call;  // mode DAL_BYID, selectors 0x11, 0x22, ...
  // Written as hex text: each selector is 32 bits, low byte first, so 0x11 reads 11000000 and -1
  // reads FFFFFFFF.
  const char* selectors;                             // bytes 4 on of the request block
};

const DalCase kReads[] = {
    {"DalGetDeviceData", FKT_DalGetDeviceData, sizeof(DAL_DEVICE),
     [](TEts2Cdi& l, void* r) {
       // The two real values at the ends, 0x11 and 0x55, would trade places in the expected bytes
       // if the order were changed. Five selectors make 20 bytes, so they fill offsets 4 to 23 of
       // the block.
       return l.DalGetDeviceData(DAL_BYID, 0x11, -1, -1, -1, 0x55, static_cast<DAL_DEVICE*>(r));
     },
     "11000000FFFFFFFFFFFFFFFFFFFFFFFF55000000"},
    {"DalGetDeviceObjectData", FKT_DalGetDeviceObjectData, sizeof(DAL_DEVICE_OBJECT),
     [](TEts2Cdi& l, void* r) {
       return l.DalGetDeviceObjectData(DAL_BYID, 0x11, 0x22, static_cast<DAL_DEVICE_OBJECT*>(r));
     },
     "1100000022000000"},
    {"DalGetDeviceParamData", FKT_DalGetDeviceParamData, sizeof(DAL_DEVICE_PARAM),
     [](TEts2Cdi& l, void* r) {
       // A leading -1 still takes up its four bytes, which keeps 0x22 at offset 8 of the block.
       return l.DalGetDeviceParamData(DAL_BYID, -1, 0x22, static_cast<DAL_DEVICE_PARAM*>(r));
     },
     "FFFFFFFF22000000"},
    {"DalGetDeviceProgData", FKT_DalGetDeviceProgData, sizeof(DAL_DEVICE_PROG),
     [](TEts2Cdi& l, void* r) { return l.DalGetDeviceProgData(DAL_BYID, 0x11, static_cast<DAL_DEVICE_PROG*>(r)); },
     "11000000"},
    {"DalGetCommunicationObjectData", FKT_DalGetCommunicationObjectData, sizeof(DAL_COMM_OBJECT),
     [](TEts2Cdi& l, void* r) {
       return l.DalGetCommunicationObjectData(DAL_BYID, 0x11, 0x22, -1, static_cast<DAL_COMM_OBJECT*>(r));
     },
     "1100000022000000FFFFFFFF"},
    {"DalGetParameterData", FKT_DalGetParameterData, sizeof(DAL_PARAMETER),
     [](TEts2Cdi& l, void* r) { return l.DalGetParameterData(DAL_BYID, 0x11, -1, -1, static_cast<DAL_PARAMETER*>(r)); },
     "11000000FFFFFFFFFFFFFFFF"},
    {"DalGetSubgroupToObjectData", FKT_DalGetSubGroupToObjectData, sizeof(DAL_SUB_TO_OBJECT),
     [](TEts2Cdi& l, void* r) {
       return l.DalGetSubgroupToObjectData(DAL_BYID, -1, 0x22, 0x33, static_cast<DAL_SUB_TO_OBJECT*>(r));
     },
     "FFFFFFFF2200000033000000"},
    {"DalGetLineData", FKT_DalGetLineData, sizeof(DAL_LINE),
     [](TEts2Cdi& l, void* r) { return l.DalGetLineData(DAL_BYID, 0x11, -1, static_cast<DAL_LINE*>(r)); },
     "11000000FFFFFFFF"},
    {"DalGetAreaData", FKT_DalGetAreaData, sizeof(DAL_AREA),
     [](TEts2Cdi& l, void* r) { return l.DalGetAreaData(DAL_BYID, 0x11, -1, static_cast<DAL_AREA*>(r)); },
     "11000000FFFFFFFF"},
    {"DalGetMaingroupData", FKT_DalGetMainGroupData, sizeof(DAL_MAINGROUP),
     [](TEts2Cdi& l, void* r) { return l.DalGetMaingroupData(DAL_BYID, 0x11, -1, static_cast<DAL_MAINGROUP*>(r)); },
     "11000000FFFFFFFF"},
    {"DalGetMiddlegroupData", FKT_DalGetMiddleGroupData, sizeof(DAL_MIDDLEGROUP),
     [](TEts2Cdi& l, void* r) { return l.DalGetMiddlegroupData(DAL_BYID, 0x11, -1, static_cast<DAL_MIDDLEGROUP*>(r)); },
     "11000000FFFFFFFF"},
    {"DalGetSubgroupData", FKT_DalGetSubGroupData, sizeof(DAL_SUBGROUP),
     [](TEts2Cdi& l, void* r) { return l.DalGetSubgroupData(DAL_BYID, 0x11, -1, static_cast<DAL_SUBGROUP*>(r)); },
     "11000000FFFFFFFF"},
    {"DalGetProjectData", FKT_DalGetProjectData, sizeof(DAL_PROJECT),
     [](TEts2Cdi& l, void* r) { return l.DalGetProjectData(DAL_BYID, 0x11, static_cast<DAL_PROJECT*>(r)); },
     "11000000"},
    {"DalGetProgramDescriptionData", FKT_DalGetProgramDescriptionData, sizeof(DAL_PROGRAM_DESCRIPTION),
     [](TEts2Cdi& l, void* r) {
       return l.DalGetProgramDescriptionData(DAL_BYID, 0x11, 0x22, static_cast<DAL_PROGRAM_DESCRIPTION*>(r));
     },
     "1100000022000000"},
};

// ETS2's reply: the result word, then the record with its size and a mark in its last byte.
Bytes dalReply(std::uint16_t result, std::size_t recordSize, std::uint16_t maxBytes) {
  // The two extra bytes hold the result word, so offset 0 of the record is offset 2 of the reply.
  Bytes reply(recordSize + 2, 0);
  platform::le::putU16(reply, 0, result);
  // The size field is passed apart from the real size so that a case can make the two disagree.
  platform::le::putU16(reply, 2, maxBytes);
  // A copy that stopped short would miss this byte, so finding it in the caller's record proves
  // the end arrived.
  reply.back() = 0x5A;
  return reply;
}

// The reply is a function because the record size differs from read to read. recordCopied picks
// which of two checks the record gets: filled from the reply, or left as it was.
struct ReplyCase {
  const char* what;
  std::function<Bytes(std::size_t recordSize)> reply;
  int result;
  bool recordCopied;
};

// The first four rows are well formed and differ only in the result word; all of them deliver the
// record, so the result does not decide the copy. The word is signed: 0xFFFB is 65531, less 65536
// gives -5. The last three rows carry result 0 but a wrong length or size field, and must fail
// without a copy.
const ReplyCase kReplies[] = {
    {"delivered", [](std::size_t n) { return dalReply(0, n, static_cast<std::uint16_t>(n)); }, DAL_OK, true},
    {"end of list, record still copied", [](std::size_t n) { return dalReply(4, n, static_cast<std::uint16_t>(n)); },
     DAL_END, true},
    {"error", [](std::size_t n) { return dalReply(5, n, static_cast<std::uint16_t>(n)); }, DAL_ERR, true},
    {"negative result widened", [](std::size_t n) { return dalReply(0xFFFB, n, static_cast<std::uint16_t>(n)); }, -5,
     true},
    {"one byte short",
     [](std::size_t n) {
       // The size field keeps the right value, so the length of the reply is the only thing wrong.
       Bytes r = dalReply(0, n, static_cast<std::uint16_t>(n));
       r.pop_back();
       return r;
     },
     kEts2ExchangeFailed, false},
    {"one byte long",
     [](std::size_t n) {
       Bytes r = dalReply(0, n, static_cast<std::uint16_t>(n));
       r.push_back(0);
       return r;
     },
     kEts2ExchangeFailed, false},
    {"record size field wrong", [](std::size_t n) { return dalReply(0, n, static_cast<std::uint16_t>(n - 1)); },
     kEts2ExchangeFailed, false},
};

class DalRead : public LinkTest {};

}  // namespace

TEST_F(DalRead, EveryReadSendsModeAndSelectorsIn48Bytes) {
  for (const auto& read : kReads) {
    // The answer has to be in place before the call, since the read returns only once its exchange
    // has ended.
    ets2->respond(Ets2Response::replyWith(read.code, dalReply(0, read.recordSize, read.recordSize)));
    Bytes record(read.recordSize, 0);
    EXPECT_EQ(read.call(*link, record.data()), DAL_OK) << read.name;
    const SeenRequest sent = onlyRequest();
    EXPECT_EQ(sent.code, read.code) << read.name;
    // The mode DAL_BYID goes out as the word 0300 at offset 0. Bytes 2 and 3 and whatever follows
    // the selectors stay as block() made them, so a stray value there fails the comparison.
    Bytes expected = block(48, {{0, "0300"}});
    const Bytes selectors = fromHex(read.selectors);
    std::copy(selectors.begin(), selectors.end(), expected.begin() + 4);
    EXPECT_EQ(hex(sent.data), hex(expected)) << read.name;
  }
}

// Runs each of the 14 reads against each of the 7 replies, so a read that lacks one of the checks
// is named in the failure text.
TEST_F(DalRead, EveryReadChecksItsReplyBeforeTheRecordIsTouched) {
  for (const auto& read : kReads) {
    for (const auto& reply : kReplies) {
      ets2->respond(Ets2Response::replyWith(read.code, reply.reply(read.recordSize)));
      // The replies hold zeros in most places, so a fill of 0xEE tells an untouched byte from a
      // copied one.
      Bytes record(read.recordSize, 0xEE);
      EXPECT_EQ(read.call(*link, record.data()), reply.result) << read.name << ": " << reply.what;
      if (reply.recordCopied) {
        EXPECT_EQ(platform::le::getU16(record, 0), read.recordSize) << read.name << ": " << reply.what;
        EXPECT_EQ(record.back(), 0x5A) << read.name << ": " << reply.what;
        // This byte was 0xEE before the call and is 0 in the reply, so the copy reached past the
        // size field.
        EXPECT_EQ(record[2], 0) << read.name << ": " << reply.what;
      } else {
        // Compares the whole record, because a partial copy before the failure would also break
        // the rule.
        EXPECT_EQ(record, Bytes(read.recordSize, 0xEE)) << read.name << ": " << reply.what;
      }
    }
  }
  EXPECT_EQ(prompt.count(), 0u) << "reply checks show nothing";
}

TEST_F(DalRead, WithoutAnAcknowledgementTheReplyWaitIsNotStarted) {
  ets2->respond(Ets2Response::nothing());
  platform::ClockScope scope(clock);
  DAL_LINE line{};
  EXPECT_EQ(link->DalGetLineData(DAL_FIRST, 1, -1, &line), kEts2ExchangeFailed);
  // The test clock is taken to start at 1'000'000, so exactly one wait of 10000 ms has passed. A
  // reply wait after the missing acknowledgement would add to it.
  EXPECT_EQ(clock.nowMs() - 1'000'000, 10000);
}

TEST_F(DalRead, FieldsOfDeliveredRecordsLieWhereEts2PutsThem) {
  Bytes reply = dalReply(0, sizeof(DAL_SUB_TO_OBJECT), sizeof(DAL_SUB_TO_OBJECT));
  // The fields take 2 + 4 + 4 + 4 + 2 + 2 = 18 bytes, which is the 0x12 in the first word; the
  // read compares that word with the record size.
  const Bytes record = fromHex(
      "1200"
      "01000000"
      "02000000"
      "03000000"
      "0100"
      "5A00");
  // Skips the result word and replaces the whole record, including the size and the mark that
  // dalReply put there.
  std::copy(record.begin(), record.end(), reply.begin() + 2);
  ets2->respond(Ets2Response::replyWith(FKT_DalGetSubGroupToObjectData, reply));
  DAL_SUB_TO_OBJECT link_{};
  ASSERT_EQ(link->DalGetSubgroupToObjectData(DAL_FIRST, -1, 2, 3, &link_), DAL_OK);
  // The field starts at offset 2, so the struct is packed. EXPECT_EQ takes its arguments by
  // reference, which a packed field cannot give; the unary plus turns it into a plain value.
  EXPECT_EQ(+link_.lSubToObjectId, 1);
  EXPECT_EQ(+link_.lSubGroupId, 2);
  EXPECT_EQ(+link_.lDeviceObjectId, 3);
  EXPECT_EQ(+link_.snSendFlag, 1);
}

TEST(DalText, TextsEndAtTheirNulOrAtTheEndOfTheirRoom) {
  DAL_COMM_OBJECT object{};
  // 13 bytes are the 8 letters, the NUL and the 4 letters behind it, so the text must stop at the
  // NUL although more follows.
  std::memcpy(object.szName, "Schalten\0rest", 13);
  EXPECT_EQ(dalText(object.szName), "Schalten");
  // No NUL is left in the field, so its size has to end the text; a plain C string read would run
  // on into the next field.
  std::memset(object.szFunction, 'x', sizeof(object.szFunction));
  EXPECT_EQ(dalText(object.szFunction), AnsiString(sizeof(object.szFunction), 'x'));
}
