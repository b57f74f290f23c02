#pragma once
// Minimal declaration until the area class itself arrives.
class TCompiler;
class TAsmBlock;

class TAnwenderdaten {
 public:
  TAnwenderdaten(TCompiler* compiler, TAsmBlock* block);
  ~TAnwenderdaten();
  void Einlesen();
  void Erstellen();

 private:
  TCompiler* Compiler;
  TAsmBlock* Block;
};
