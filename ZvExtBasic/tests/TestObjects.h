/*
 * Gives the abstract model classes the smallest bodies that let tests create them. Type, icon and
 * list style are fixed answers, and the constructors pass host, handles and name on to the bases,
 * which do the real work under test.
 */
#pragma once
// Concrete model objects for the tests of the abstract base classes.
#include "TOrdner.h"
#include "TSystem.h"

class TestObject : public TDataBasis {
 public:
  // The type is chosen per object, so one class can play different record types, for example 6174
  // instead of the default 6171.
  TestObject(IHostWindow* host, int systemHandle, int parentHandle, AnsiString name, int handle, int typ = 6171)
      : TDataBasis(host, systemHandle, parentHandle, std::move(name), handle), typ_(typ) {}
  int GetQuickHelpIndexOffset() const override { return 140; }
  int GetTyp() override { return typ_; }
  int ListStyle() override { return 1; }
  int GetIcon() override { return 3; }
  bool AllowChild(int typ) override { return typ == 6172; }
  // This and the next two accessors let tests read state held by the base class.
  bool GlobalParameterMode_() const { return GlobalParameterMode; }
  bool Printing_() const { return Printing; }
  int SystemHandle_() const { return SystemHandle; }

 private:
  int typ_;
};

class TestFolder : public TOrdner {
 public:
  using TOrdner::TOrdner;
  int GetTyp() override { return 204; }
  int GetIcon() override { return 1; }
};

class TestSystem : public TSystem {
 public:
  using TSystem::TSystem;
  int GetQuickHelpIndexOffset() const override { return 0; }
  int GetTyp() override { return 106; }
  int ListStyle() override { return 1; }
  int GetIcon() override { return 0; }
  bool AllowChild(int) override { return true; }
  bool GlobalParameterEnabled() override { return true; }
  // Leaves the map untouched, so a test system brings no folders of its own.
  void BuildOrdner(std::map<int, TDataBasis*>&) override {}
};
