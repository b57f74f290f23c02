#pragma once
// Minimal declaration until the area class itself arrives.
class TCompiler;
class TAsmBlock;

class TTastenFunktionen {
 public:
  TTastenFunktionen(TCompiler* compiler, TAsmBlock* block);
  ~TTastenFunktionen();
  void Einlesen();
  void Erstellen();

 private:
  TCompiler* Compiler;
  TAsmBlock* Block;
};
