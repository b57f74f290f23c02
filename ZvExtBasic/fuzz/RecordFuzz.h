#pragma once
// The bodies of the record text fuzzers (see FuzzReplay.h).
#include <cstddef>
#include <cstdint>

namespace mivobase::fuzz {

// The input is one record line. An accepted line writes back as a line that
// reads into the same record.
bool runRecordLine(const std::uint8_t* data, std::size_t size);
// The input is a record set's text (a BLOB or a record file). An accepted
// text writes back as a text that reads into the same records.
bool runRecordSet(const std::uint8_t* data, std::size_t size);

}  // namespace mivobase::fuzz
