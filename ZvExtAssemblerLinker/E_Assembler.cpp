/*
 * Carries a numeric code and its text: 1000 reads "Assembler: #1000".
 */
#include "E_Assembler.h"

E_Assembler::E_Assembler(int code) : Exception("Assembler: #" + IntToStr(code)), Code(code) {}

E_Assembler::~E_Assembler() = default;
