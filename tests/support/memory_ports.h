// Printer ports in memory: every byte taken is recorded, status reads and
// sends answer from scripts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ports/printer_port.h"

namespace rv::testing {

// Records every byte taken, answers status reads and sends from scripts
// (then kStatusReady), counts initialises, job ends and part ends.
class MemoryPort : public PrinterPort {
 public:
  uint8_t initialise() override {
    ++initialises;
    return kStatusReady;
  }
  uint8_t status() override { return next(status_script); }
  uint8_t send(uint8_t byte) override {
    uint8_t s = next(send_script);
    if (!(s & kStatusErrorMask) || take_failed_sends)
      bytes.push_back(byte);
    return s;
  }
  void end_job() override { job_ends.push_back(bytes.size()); }
  void end_part() override { part_ends.push_back(bytes.size()); }

  std::vector<uint8_t> bytes;          // every byte the printer received
  std::vector<size_t> job_ends;        // bytes.size() at each end_job()
  std::vector<size_t> part_ends;       // bytes.size() at each end_part()
  std::vector<uint8_t> status_script;  // answers of status(), in order
  std::vector<uint8_t> send_script;    // answers of send(), in order
  bool take_failed_sends = false;      // a failed send still delivered its byte
  int initialises = 0;

 private:
  static uint8_t next(std::vector<uint8_t>& script) {
    if (script.empty())
      return kStatusReady;
    uint8_t s = script.front();
    script.erase(script.begin());
    return s;
  }
};

// Four memory ports; an index outside 0-3 gives the dead port. Each says it
// prints where `targets` says.
class MemoryPorts : public PrinterPorts {
 public:
  PrinterPort& find_port(int index) override {
    if (index < 0 || index > 3)
      return dead_;
    return ports[index];
  }
  void flush_all() override {
    for (auto& port : ports)
      port.flush();
  }
  std::string describe(int index) override {
    return index >= 0 && index <= 3 ? targets[index] : "invalid: no such port";
  }
  MemoryPort ports[4];
  std::string targets[4] = {"file: /home/ann/LPT1.PRN", "file: /home/ann/LPT2.PRN",
                            "file: /home/ann/LPT3.PRN", "file: /home/ann/LPT4.PRN"};

 private:
  DeadPort dead_;
};

}  // namespace rv::testing
