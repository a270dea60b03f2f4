// A private set of environment variables.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/environment.h"

namespace rv::testing {

class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> vars) : vars_(std::move(vars)) {}
  // An unset name gives std::nullopt, which differs from a name set to the empty string.
  std::optional<std::string> get(const std::string& name) const override {
    auto it = vars_.find(name);
    if (it == vars_.end())
      return std::nullopt;
    return it->second;
  }
  // Setting a name that is already present replaces its value, so each name appears once.
  void set(const std::string& name, const std::string& value) override { vars_[name] = value; }
  std::vector<std::string> entries() const override {
    std::vector<std::string> out;
    // std::map keeps names in byte order, so entries come out sorted, not in the order they were
    // set: B=1 comes before a=2.
    for (const auto& [name, value] : vars_)
      out.push_back(name + "=" + value);
    return out;
  }

 private:
  std::map<std::string, std::string> vars_;
};

}  // namespace rv::testing
