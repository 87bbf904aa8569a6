#pragma once
// An analytics event with parameters, and its two one-parameter shorthands.

#include <string>
#include <utility>
#include <vector>

#include "platform/services/AnalyticsService.h"

namespace Zembra {

class AnalyticsParam {
 public:
  using Parameter = deepdrill::platform::AnalyticsParameter;

  AnalyticsParam() = default;
  AnalyticsParam(std::string name, std::vector<Parameter> parameters)
      : _name(std::move(name)), _parameters(std::move(parameters)) {}
  virtual ~AnalyticsParam() = default;

  std::string _name;
  std::vector<Parameter> _parameters;
};

// The shorthands carry one parameter and no event name: the caller names the event by
// setting _name before logging it (an unnamed event is dropped).
class AnalyticsParamInt : public AnalyticsParam {
 public:
  AnalyticsParamInt(std::string parameterName, int value) { _parameters.push_back({std::move(parameterName), value}); }
};

class AnalyticsParamFloat : public AnalyticsParam {
 public:
  AnalyticsParamFloat(std::string parameterName, float value) {
    _parameters.push_back({std::move(parameterName), value});
  }
};

}  // namespace Zembra
