#pragma once
// The float text by the exact route alone, without the fast route AppendFloatText takes for
// ordinary values. Both must always agree; checks compare them.

#include <string>

namespace zeltrak::osc {

void AppendFloatTextExact(std::string& out, float value, const std::string& decimalSeparator);

}  // namespace zeltrak::osc
