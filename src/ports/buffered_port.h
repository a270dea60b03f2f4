// The port every target of this room builds on: it gathers bytes in memory
// and writes them in blocks, so the per-byte path costs no system call, and
// it keeps what a failed target did not take. The targets (port_device.h,
// port_pipe.h, port_socket.h, port_file.h) know one kind of place each.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ports/printer_port.h"

namespace rv {

// How long the targets wait. Tests shorten them.
struct PortTimings {
  // A write that makes no progress this long fails with a time-out (device,
  // socket, command). Progress starts the wait again.
  std::chrono::milliseconds write_timeout{5000};
  // Socket: the longest wait for the connection (the host name's lookup
  // included) and, at the end of a job, for the other side to close.
  // Command: the longest wait for it to end once its input has closed.
  std::chrono::milliseconds close_timeout{5000};
  // Device and socket: gathered bytes are written once they are this old
  // (checked as bytes come in), so the paper keeps up with the program.
  std::chrono::milliseconds gather_limit{100};
};

// Owns a file descriptor: closes it when it goes or gets another one.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept {
    if (this != &other)
      reset(other.release());
    return *this;
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  // The descriptor, or -1.
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Gives the descriptor up without closing it.
  int release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
  }
  // Closes the descriptor held (if any) and holds `fd`; gives close()'s
  // result (0 when nothing was held).
  int reset(int fd = -1);

 private:
  int fd_ = -1;
};

// Waits are cut into slices this long, so that an ending signal that came
// just before a wait is seen soon.
constexpr std::chrono::milliseconds kWaitSlice{100};

// Waits until `fd` is ready for `events` (poll) or `deadline` passes; gives
// way at once to an ending signal (Ctrl-C, SIGTERM, SIGHUP). True when ready.
bool wait_ready(int fd, short events, std::chrono::steady_clock::time_point deadline);

// Writes to a descriptor that does not block: waits for room while the target
// takes nothing for up to `timeout`, and gives way at once to an ending signal.
// A socket is written with send() and never raises SIGPIPE; for anything else
// SIGPIPE is held off. `written` says how many bytes went. Gives 0 when all
// went, ETIMEDOUT when it stopped waiting, else the errno of the failed write.
int write_waiting(int fd,
                  const uint8_t* data,
                  size_t count,
                  size_t& written,
                  std::chrono::milliseconds timeout,
                  bool socket);

// Writes every byte to a descriptor, waiting as long as the reader takes: a
// descriptor that does not block is waited for, and a signal breaks off
// neither a write nor a wait. SIGPIPE is held off: a reader that has gone
// gives EPIPE. `written` says how many bytes went. Gives 0 when all went,
// else the errno of the failed write.
int write_all(int fd, const uint8_t* data, size_t count, size_t& written);

// The bytes of one job in an unlinked temporary file (in $TMPDIR, else /tmp),
// so that a job can be sent again from its first byte without being held in
// memory. The file is made at the first byte and goes with the copy.
class JobCopy {
 public:
  // Bytes kept.
  size_t size() const { return size_; }
  // Writes bytes after the kept ones without counting them; false when the
  // file cannot be made or written.
  bool stage(const uint8_t* data, size_t count);
  // Counts the first `count` staged bytes as kept.
  void keep(size_t count) { size_ += count; }
  // Reads kept bytes from `offset`; gives how many (0 on a read error).
  size_t read(size_t offset, uint8_t* out, size_t count) const;
  // Forgets every byte (the file shrinks to nothing).
  void clear();

 private:
  UniqueFd fd_;
  size_t size_ = 0;
};

// A port that gathers bytes in memory and writes them to its target in blocks.
// While it is open and healthy its free gathering room is the room of
// PrinterPort::send_run (timed ports keep none: they look at the clock).
//
// Job: opened at the first byte (a device also at initialise), ended by
// end_job; end_part ends it too unless the port joins parts. Errors: a failed open or write keeps
// every byte the target did not take and latches an error status. The first status read after the
// failure reports it; each later status read tries the target again (opening it, writing the kept
// bytes in order, finishing an interrupted job end) and reports the outcome. While an error is
// latched the port takes no bytes, so a byte whose send failed is sent again by the caller exactly
// once.
//
// A port that keeps jobs (a command, a connection) also keeps every byte of
// the job its target took in a JobCopy until the job has ended well: when the
// target is lost, the next try sends the whole job again from its first byte.
//
// The port owns its Target, the half that knows one kind of target, and ends
// an open job when it is destroyed.
class BufferedPort : public PrinterPort {
 public:
  // What a target operation did: status 0 when it went well, else a status
  // byte with error bits; lost when the target is gone and must be opened
  // again (the target has already closed itself); kept_open when a job end
  // could not finish but the target stays open for another try.
  struct Outcome {
    uint8_t status = 0;
    bool lost = false;
    bool kept_open = false;
  };

  // How bytes reach one kind of target. The port calls open, then write (and
  // check and reset) while it is open, then close.
  class Target {
   public:
    virtual ~Target() = default;
    // Opens the target for a job; on failure leaves it closed.
    virtual Outcome open() = 0;
    // Writes bytes; `written` says how many the target took, also on failure.
    virtual Outcome write(const uint8_t* data, size_t count, size_t& written) = 0;
    // Ends the job on the open target and closes it (closed afterwards unless
    // the outcome says kept_open).
    virtual Outcome close() = 0;
    // Looks at an open target that reported an error (a device reads its
    // driver's status; a command whose end timed out is ended unless it has
    // ended well meanwhile); 0 when it seems fine. A kept job whose target
    // this finds lost goes again at once.
    virtual Outcome check() { return {}; }
    // The initialise signal on the open target, after every gathered byte
    // has been written. Only called on ports that open at initialise.
    virtual Outcome reset() { return {}; }
    // The status byte of a healthy target.
    virtual uint8_t ready_status() const { return kStatusReady; }
    // True when the bytes go into the file at `path`.
    virtual bool writes_into(const std::string& /*path*/) const { return false; }
  };

  // How a port gathers: `capacity` bytes before a write; `timed`: gathered
  // bytes also leave after timings.gather_limit; `opens_at_initialise`:
  // initialise opens the target and resets it; `keeps_job`: a lost target
  // gets the whole job again; `joins_parts`: end_part writes everything out
  // and keeps the target open, so the parts of a print are one job there.
  struct Gathering {
    size_t capacity = 4096;
    bool timed = false;
    bool opens_at_initialise = false;
    bool keeps_job = false;
    bool joins_parts = false;
  };

  BufferedPort(std::unique_ptr<Target> target, Gathering gathering, const PortTimings& timings);
  // Ends an open job (one more try first when the target has failed).
  ~BufferedPort() override;
  BufferedPort(const BufferedPort&) = delete;
  BufferedPort& operator=(const BufferedPort&) = delete;

  uint8_t initialise() override;
  uint8_t status() override;
  uint8_t send(uint8_t byte) override;
  void end_job() override;
  void end_part() override;
  void flush() override;
  bool writes_into(const std::string& path) const override { return target_->writes_into(path); }

  // Bytes gathered and not yet written (tests).
  size_t gathered() const { return end() - start_; }

 protected:
  size_t take_run(const uint8_t* data, size_t count) override;

 private:
  enum class State {
    kClosed,  // no job on the target; the next byte opens it
    kOpen,    // a job on an open, healthy target: bytes gather, blocks go out
    kFailed,  // an error is latched: the port takes nothing, keeps every byte
              // the target did not take, and tries again at status reads
  };
  // What a failure left behind; meaningful in kFailed only.
  struct Failure {
    uint8_t status = 0;        // the latched error status
    bool reported = false;     // a status read has shown it
    bool target_open = false;  // the target stayed open; else it is opened again
    bool job_left = false;     // the job goes on once the target is back
    bool ending = false;       // end_job was asked for and has yet to finish
  };

  uint8_t ready() const { return target_->ready_status(); }
  // Gathered bytes are buf_[start_, end()); room_ of PrinterPort is their end.
  size_t end() const { return static_cast<size_t>(room_ - buf_.data()); }
  bool room() const { return state_ == State::kOpen && end() < buf_.size(); }
  // Every change of state goes through here: it gives send_run the free room
  // while the port is open (and not timed), and takes it away otherwise.
  void set_state(State state);
  bool target_open() const {
    return state_ == State::kOpen || (state_ == State::kFailed && failure_.target_open);
  }
  uint8_t send_slow(uint8_t byte);
  bool make_room();
  bool open_job();
  bool write_out();
  bool resend();
  void close_job();
  void recover();
  void fail(Outcome outcome, bool target_open, bool job_left = true);
  void tick();

  std::unique_ptr<Target> target_;
  const PortTimings timings_;
  const Gathering gathering_;
  State state_ = State::kClosed;
  Failure failure_;
  std::vector<uint8_t> buf_;
  size_t start_ = 0;      // none gathered while closed
  JobCopy copy_;          // a job-keeping port's job so far
  size_t copy_sent_ = 0;  // bytes of copy_ the open target has had
  long countdown_;        // bytes until a timed port looks at the clock
  std::chrono::steady_clock::time_point last_out_{};
};

}  // namespace rv
