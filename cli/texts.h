// The fixed console texts: banner, usage and terms.
#pragma once

namespace cratewise {

void print_banner();
// The banner, then the usage; `extension` is the default output extension.
void print_usage(const char* extension);
void print_copying();

}  // namespace cratewise
