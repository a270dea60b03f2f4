// Environment variables, behind an interface so tests can give their own.
#pragma once

#include <map>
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

// A private set of variables for tests.
class MapEnvironment : public Environment {
 public:
  MapEnvironment() = default;
  explicit MapEnvironment(std::map<std::string, std::string> vars) : vars_(std::move(vars)) {}
  std::optional<std::string> get(const std::string& name) const override {
    auto it = vars_.find(name);
    if (it == vars_.end())
      return std::nullopt;
    return it->second;
  }
  void set(const std::string& name, const std::string& value) override { vars_[name] = value; }
  std::vector<std::string> entries() const override {
    std::vector<std::string> out;
    for (const auto& [name, value] : vars_)
      out.push_back(name + "=" + value);
    return out;
  }

 private:
  std::map<std::string, std::string> vars_;
};

}  // namespace rv
