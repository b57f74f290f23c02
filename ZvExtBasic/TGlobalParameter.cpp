/*
 * Holds the plain state of one global parameter, where setters store their argument unchecked and
 * a new value is not passed on to the dependents listed by tag.
 */
#include "TGlobalParameter.h"

#include "Trace.h"

TGlobalParameter::TGlobalParameter() { QOR_TRACE("TGlobalParameter::TGlobalParameter"); }

TGlobalParameter::~TGlobalParameter() { QOR_TRACE("TGlobalParameter::~TGlobalParameter"); }

void TGlobalParameter::SetEnabled(bool enabled) {
  QOR_TRACE("TGlobalParameter::SetEnabled");
  Enabled = enabled;
}

void TGlobalParameter::SetId(int id) {
  QOR_TRACE("TGlobalParameter::SetId");
  Id = id;
}

bool TGlobalParameter::GetEnabled() const {
  QOR_TRACE("TGlobalParameter::GetEnabled");
  return Enabled;
}

tagEnumGlobalParameterValue TGlobalParameter::GetValue() const {
  QOR_TRACE("TGlobalParameter::GetValue");
  return Value;
}

void TGlobalParameter::SetValue(tagEnumGlobalParameterValue value) {
  QOR_TRACE("TGlobalParameter::SetValue");
  Value = value;
}

void TGlobalParameter::AddDependentCellTag(int tag) {
  QOR_TRACE("TGlobalParameter::AddDependentCellTag");
  DependencyList.push_back(tag);
  // Sorting after each insert keeps the tags ascending, and duplicates stay: adding 7, 3, 7 gives
  // 3, 7, 7.
  DependencyList.sort();
}

// Returns a copy, so changing the result leaves the parameter's own list alone.
std::list<int> TGlobalParameter::GetDependencyList() const {
  QOR_TRACE("TGlobalParameter::GetDependencyList");
  return DependencyList;
}
