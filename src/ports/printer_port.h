// The parallel printer ports LPT1-LPT4 as the program sees them: three
// operations that each give the printer's status byte, plus job ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace rv {

// Status byte bits.
constexpr uint8_t kStatusTimeout = 0x01;
constexpr uint8_t kStatusIoError = 0x08;
constexpr uint8_t kStatusSelected = 0x10;
constexpr uint8_t kStatusOutOfPaper = 0x20;
constexpr uint8_t kStatusNotBusy = 0x80;
constexpr uint8_t kStatusErrorMask = 0x29;  // time-out, I/O error, out of paper
constexpr uint8_t kStatusReady = 0x90;      // not busy, selected

// What a status with an error says, in words: "out of paper", "no answer
// (time-out)" or "I/O error".
constexpr std::string_view status_words(uint8_t status) {
  if (status & kStatusOutOfPaper)
    return "out of paper";
  if (status & kStatusTimeout)
    return "no answer (time-out)";
  return "I/O error";
}

class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // Resets the printer (the initialise signal); gives the status.
  virtual uint8_t initialise() = 0;
  // Reports the printer's state without sending anything.
  virtual uint8_t status() = 0;
  // Hands one byte to the printer, waiting while it is busy up to the port's
  // time-out; the status tells whether the byte was taken.
  virtual uint8_t send(uint8_t byte) = 0;
  // Sends bytes in order, each exactly as status() then send() would, and
  // stops at the first byte whose status or send shows an error bit; returns
  // how many bytes were taken. Bytes that fit the port's free room are copied
  // there in one step; the rest goes to take_run.
  size_t send_run(const uint8_t* data, size_t count) {
    if (count > 0 && static_cast<ptrdiff_t>(count) <= room_end_ - room_) {
      std::memcpy(room_, data, count);
      room_ += count;
      return count;
    }
    return take_run(data, count);
  }
  // The free room itself, for a caller that composes bytes in place: it may
  // write up to room_size() bytes at room(), then took(count) takes the first
  // `count` of them exactly as send_run would. Any other call on the port
  // comes after took(), never between.
  uint8_t* room() const { return room_; }
  size_t room_size() const {
    return room_end_ > room_ ? static_cast<size_t>(room_end_ - room_) : 0;
  }
  void took(size_t count) { room_ += count; }
  // After a send_run that took fewer bytes than asked: true when the status
  // read before the next byte showed the error, false when the port could not
  // take that byte. Overrides that read no status leave it false.
  bool run_stopped_at_status() const { return run_stopped_at_status_; }
  // Ends the job: every byte sent so far reaches the target (a pipe is closed
  // and its command waited for, a socket closed, a file or device closed and
  // unlocked). The next byte starts a new job. Errors of the target show in
  // the next status read.
  virtual void end_job() = 0;
  // Ends a part of a job that must be on paper before the program waits for
  // the user (the first side of a double-sided print, before the paper is
  // turned over); the job goes on with the next byte. A command or a
  // connection prints only whole jobs, so for them (and by default) this is
  // end_job. A file or a device writes every byte out and stays open and
  // locked, so that a file holds the whole print and no other program's job
  // comes between its parts.
  virtual void end_part() { end_job(); }
  // Pushes out bytes gathered in memory without ending the job (called before
  // the program waits for a key, so the paper follows the screen).
  virtual void flush() {}
  // True when the port's bytes go into the file at `path` (the same file,
  // however named), so that printing that file would read its own output.
  virtual bool writes_into(const std::string& /*path*/) const { return false; }

 protected:
  // send_run beyond the free room. The default takes the bytes one by one
  // through status() and send(); buffered targets copy blocks.
  virtual size_t take_run(const uint8_t* data, size_t count);

  bool run_stopped_at_status_ = false;
  // Free room where bytes are taken as they stand, without a status read:
  // [room_, room_end_). A port with a buffer sets it while it is healthy and
  // gathering; none (room_end_ not after room_) otherwise.
  uint8_t* room_ = nullptr;
  uint8_t* room_end_ = nullptr;
};

// The four ports, LPT1 to LPT4 by index 0 to 3.
class PrinterPorts {
 public:
  virtual ~PrinterPorts() = default;
  // The port of that index (0-3). Any other index gives a port that reports
  // an I/O error and takes nothing. Asked of find_port once per index, so
  // the per-byte path costs no call here.
  PrinterPort& port(int index) {
    const auto i = static_cast<unsigned>(index);
    if (i < 4 && found_[i] != nullptr)
      return *found_[i];
    PrinterPort& found = find_port(index);
    if (i < 4)
      found_[i] = &found;
    return found;
  }
  // flush() on every port that has been used.
  virtual void flush_all() = 0;
  // Where the port of that index (0-3) sends its bytes, in the words of
  // --help: "file: /home/ann/LPT1.PRN", "command: lp -d dotmatrix".
  virtual std::string describe(int index) = 0;

 protected:
  // The port of that index, as port() says; a port once given stays.
  virtual PrinterPort& find_port(int index) = 0;

 private:
  PrinterPort* found_[4] = {};
};

// The port behind an index outside 0-3: an I/O error that takes nothing.
class DeadPort : public PrinterPort {
 public:
  uint8_t initialise() override { return kStatusIoError; }
  uint8_t status() override { return kStatusIoError; }
  uint8_t send(uint8_t) override { return kStatusIoError; }
  void end_job() override {}
};

}  // namespace rv
