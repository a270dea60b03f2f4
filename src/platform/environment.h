// Environment variables, behind an interface so tests can give their own.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace rv {

class Environment {
 public:
  virtual ~Environment() = default;
  // The variable's value, or nothing when it is not set.
  virtual std::optional<std::string> get(const std::string& name) const = 0;
  // Sets the variable for this program and the programs it starts.
  virtual void set(const std::string& name, const std::string& value) = 0;
  // Every variable as "NAME=value": the environment of a program started from here.
  virtual std::vector<std::string> entries() const = 0;
};

// The process environment.
class SystemEnvironment : public Environment {
 public:
  std::optional<std::string> get(const std::string& name) const override;
  void set(const std::string& name, const std::string& value) override;
  std::vector<std::string> entries() const override;
};

}  // namespace rv
