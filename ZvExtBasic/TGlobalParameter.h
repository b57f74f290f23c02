#pragma once
// One global parameter of a model object: whether it takes part, its id (the
// cell tag of its grid row), the user's choice and the ids of the parameters
// that follow its choice.
#include <list>

#include "tagEnumGlobalParameterValue.h"

class TGlobalParameter {
 public:
  TGlobalParameter();
  ~TGlobalParameter();

  void SetEnabled(bool enabled);
  void SetId(int id);
  bool GetEnabled() const;
  tagEnumGlobalParameterValue GetValue() const;
  void SetValue(tagEnumGlobalParameterValue value);
  // Appends the tag and keeps the list sorted ascending (duplicates stay).
  void AddDependentCellTag(int tag);
  std::list<int> GetDependencyList() const;

 private:
  bool Enabled = false;
  int Id = -1;
  tagEnumGlobalParameterValue Value = gpvNichtAendern;
  std::list<int> DependencyList;
};
