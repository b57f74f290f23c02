#pragma once
// The association table of the user image: the entry count, then one word
// per association ((group-address index from 1) << 8 | object number).
class TCompiler;
class TAsmBlock;
class TGrpAddrTabelle;

class TVerbindungsTabelle {
 public:
  TVerbindungsTabelle(TCompiler* compiler, TAsmBlock* verbindungsTabelle);
  ~TVerbindungsTabelle();

  void Erstellen(TGrpAddrTabelle* grpAddrTabelle);

 private:
  [[maybe_unused]] TCompiler* Compiler;
  TAsmBlock* BlockVerbindungsTabelle;
};
