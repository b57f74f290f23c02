#pragma once
// Minimal declaration until the area class itself arrives.
class TCompiler;
class TAsmBlock;

class TAllgemeineParameter {
 public:
  TAllgemeineParameter(TCompiler* compiler, TAsmBlock* block);
  ~TAllgemeineParameter();
  void Einlesen();
  void Erstellen();

 private:
  TCompiler* Compiler;
  TAsmBlock* Block;
};
