/*
 * Gives names to the ids of the progress and error texts and looks a text up by its id. The
 * constants carry numbers only; the words stand in the table of Sprqorcomp.cpp, so a changed id
 * must be changed in both places.
 */
#pragma once
// Language texts of qorcomp (string ids 21000 to 21036), written here in
// UTF-8 and served in Windows-1252.
#include "AnsiString.h"

class Sprqorcomp {
 public:
  // Both ends belong to the range: 21036 - 21000 + 1 = 37 texts.
  static constexpr int kFirstId = 21000;
  static constexpr int kLastId = 21036;

  static constexpr int kCompiler = 21001;
  static constexpr int kLinker = 21002;
  static constexpr int kBcuFirmwareEinlesen = 21003;
  static constexpr int kErgebnisSpeichern = 21004;
  static constexpr int kFertig = 21005;
  static constexpr int kFehlerDateiLesen = 21006;
  static constexpr int kUserFirmwareEinlesen = 21007;
  // The ids jump from 21007 to 21010: the table's 21008 and 21009, the same two errors for the BCU
  // firmware, have no constant here.
  static constexpr int kFehlerKeineUserFirmwareVersion = 21010;
  static constexpr int kFehlerKeinUserFirmwarePfad = 21011;
  static constexpr int kNewDataSchreiben = 21012;
  static constexpr int kSchreibfehlerNewData = 21013;
  // 21014 and 21015 are in the table as well, but without a name in this class.
  static constexpr int kCompilerInitialisieren = 21016;
  static constexpr int kSperrinfoEinlesen = 21017;
  static constexpr int kGeraeteparameterEinlesen = 21018;
  static constexpr int kTastenparameterEinlesen = 21019;
  static constexpr int kObjekttabelleEinlesen = 21020;
  static constexpr int kSperrinfoCompilieren = 21021;
  static constexpr int kGeraeteparameterCompilieren = 21022;
  static constexpr int kTastenparameterCompilieren = 21023;
  static constexpr int kObjekttabelleErstellen = 21024;
  static constexpr int kCompilerdatenAuffuellen = 21025;
  static constexpr int kGruppenadresstabelleEinlesen = 21026;
  static constexpr int kGruppenadresstabelleErstellen = 21027;
  static constexpr int kVerbindungstabelleEinlesen = 21028;
  static constexpr int kVerbindungstabelleErstellen = 21029;
  static constexpr int kEtsDatenbankVorbereiten = 21030;
  static constexpr int kFehlerKeineApplikationNummer = 21031;
  static constexpr int kFehlerKeineVersionsNummer = 21032;
  static constexpr int kAnwenderdatenEinlesen = 21033;
  static constexpr int kAnwenderdatenErstellen = 21034;
  static constexpr int kReglerParameterEinlesen = 21035;
  // Equal to kLastId, so a text added after it needs kLastId raised too.
  static constexpr int kReglerParameterErstellen = 21036;

  // The text of the id; empty for an id outside the table.
  static const AnsiString& Text(int id);
};
