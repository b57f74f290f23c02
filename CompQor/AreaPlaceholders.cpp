// Area classes that are still to come: their steps add nothing yet.
#include "TAllgemeineParameter.h"
#include "TAnwenderdaten.h"
#include "TReglerParameter.h"
#include "TTastenFunktionen.h"
#include "TTastenSperren.h"

// Keeps the two pointers without touching what they point to, so building the object adds no byte
// to the block and calls nothing in the compiler.
TTastenSperren::TTastenSperren(TCompiler* compiler, TAsmBlock* block) : Compiler(compiler), Block(block) {}
TTastenSperren::~TTastenSperren() = default;
// An empty body cannot throw, so recordsHoldWholeDevice finds no fault in an area built from it.
void TTastenSperren::Einlesen() {}
// Returns with the block as it was: no data byte and no fill.
void TTastenSperren::Erstellen() {}

TAllgemeineParameter::TAllgemeineParameter(TCompiler* compiler, TAsmBlock* block) : Compiler(compiler), Block(block) {}
TAllgemeineParameter::~TAllgemeineParameter() = default;
void TAllgemeineParameter::Einlesen() {}
void TAllgemeineParameter::Erstellen() {}

TTastenFunktionen::TTastenFunktionen(TCompiler* compiler, TAsmBlock* block) : Compiler(compiler), Block(block) {}
TTastenFunktionen::~TTastenFunktionen() = default;
void TTastenFunktionen::Einlesen() {}
void TTastenFunktionen::Erstellen() {}

TReglerParameter::TReglerParameter(TCompiler* compiler, TAsmBlock* block) : Compiler(compiler), Block(block) {}
TReglerParameter::~TReglerParameter() = default;
void TReglerParameter::Einlesen() {}
void TReglerParameter::Erstellen() {}

// Compiler and block are handed in and have to outlive the object, which does not free them.
TAnwenderdaten::TAnwenderdaten(TCompiler* compiler, TAsmBlock* block) : Compiler(compiler), Block(block) {}
TAnwenderdaten::~TAnwenderdaten() = default;
void TAnwenderdaten::Einlesen() {}
void TAnwenderdaten::Erstellen() {}
