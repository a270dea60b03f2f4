#include "ports/port_output.h"

namespace rv {
namespace {

// A pipe's worth: the reader takes what one write gives at once.
constexpr size_t kOutputBuffer = 64 * 1024;

class OutputTarget : public BufferedPort::Target {
 public:
  OutputTarget(int fd, int& error) : fd_(fd), error_(error) {}

  BufferedPort::Outcome open() override { return {}; }

  BufferedPort::Outcome write(const uint8_t* data, size_t count, size_t& written) override {
    error_ = write_all(fd_, data, count, written);
    if (error_ == 0)
      return {};
    return {kStatusIoError, false};
  }

  // The descriptor is the program's: it stays open for whoever writes next.
  BufferedPort::Outcome close() override { return {}; }

 private:
  const int fd_;
  int& error_;
};

}  // namespace

OutputPort::OutputPort(int fd)
    : BufferedPort(std::make_unique<OutputTarget>(fd, write_error_),
                   {kOutputBuffer, false, false, false, true},
                   PortTimings{}) {}

}  // namespace rv
