#pragma once

#include <string>
#include <string_view>

namespace trellis::codegen {

// A C++ string literal that holds exactly these bytes.
std::string cpp_string(std::string_view text);
// A C++ floating literal that reads back as the same double.
std::string cpp_number(double value);

}  // namespace trellis::codegen
