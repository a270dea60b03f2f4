#include "model/program.h"

#include "text/utf8_decoder.h"

namespace rv {

Program::Program(Console& console, PrinterPorts& printer_ports, Environment& environment)
    : con(console), ports(printer_ports), env(environment) {}

Program::~Program() = default;

}  // namespace rv
