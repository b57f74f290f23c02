#pragma once
// Minimal declaration until the area class itself arrives.
class TCompiler;
class TAsmBlock;

class TTastenSperren {
 public:
  TTastenSperren(TCompiler* compiler, TAsmBlock* block);
  ~TTastenSperren();
  void Einlesen();
  void Erstellen();

 private:
  TCompiler* Compiler;
  TAsmBlock* Block;
};
