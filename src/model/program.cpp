/*
 * The PrintContext base binds the ports and attendant first, then the console and environment
 * references are bound.
 */
#include "model/program.h"

namespace rv {

Program::Program(Console& console,
                 PrinterPorts& printer_ports,
                 Environment& environment,
                 PrintAttendant& print_attendant)
    : PrintContext(printer_ports, print_attendant), con(console), env(environment) {}

}  // namespace rv
