/*
 * Sends bytes one at a time, checking the status before each byte and the send result after it,
 * and records which of the two checks stopped the run.
 */
#include "ports/printer_port.h"

namespace rv {

size_t PrinterPort::take_run(const uint8_t* data, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (status() & kStatusErrorMask) {
      run_stopped_at_status_ = true;
      return i;
    }
    if (send(data[i]) & kStatusErrorMask) {
      run_stopped_at_status_ = false;
      return i;
    }
  }
  return count;
}

}  // namespace rv
