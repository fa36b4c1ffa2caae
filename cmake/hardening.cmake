# SPDX-License-Identifier: MIT
# The hardening that Debian builds its packages with: fortified libc calls
# (where the optimiser lets them work), a stack protector, and a read-only
# relocation table resolved at start-up.
add_compile_options(
  $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>
  -fstack-protector-strong
  -Wformat
  -Werror=format-security)
add_link_options(-Wl,-z,relro -Wl,-z,now)
