/*
 * Builds the print context around its ports and attendant; destroying it also frees the UTF-8
 * decoder.
 */
#include "model/print_context.h"

#include "text/utf8_decoder.h"

namespace rv {

PrintContext::PrintContext(PrinterPorts& printer_ports, PrintAttendant& print_attendant)
    : ports(printer_ports), attendant(print_attendant) {}

// Defined here, where Utf8Decoder is a complete type, so the unique_ptr can delete it.
PrintContext::~PrintContext() = default;

}  // namespace rv
