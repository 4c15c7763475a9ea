// Standard output and error on a console as Unicode: the program's UTF-8
// text shows as it is whatever the console's code page, port and file names
// in any script among it.
#pragma once

namespace orvanel {

// For each of the two that is a console, std::cout or std::cerr writes to it
// through WriteConsoleW from then on; a file or a pipe gets the UTF-8 bytes.
void WriteConsolesAsUnicode();

}  // namespace orvanel
