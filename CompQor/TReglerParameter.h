#pragma once
// Minimal declaration until the area class itself arrives.
class TCompiler;
class TAsmBlock;

class TReglerParameter {
 public:
  TReglerParameter(TCompiler* compiler, TAsmBlock* block);
  ~TReglerParameter();
  void Einlesen();
  void Erstellen();

 private:
  TCompiler* Compiler;
  TAsmBlock* Block;
};
