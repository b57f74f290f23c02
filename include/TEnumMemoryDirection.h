#pragma once
// The direction of a memory item, stored as its number (shared by the
// memory objects of the model and the reconstruction).
#include <cstdint>

enum TEnumMemoryDirection : std::int8_t {};
