#include "common/console.h"

#include <iostream>

namespace orvelin {

void console_line(std::string_view text) { std::cout << text << std::endl; }

}  // namespace orvelin
