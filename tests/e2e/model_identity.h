// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "testing/models/identity_model.h"

namespace cratewise::e2e {

// The identity the tool prints for a Sokoban map, by the plain model of
// tests/ from the rows as written: the tool's own hashing is what is tested.
inline std::string model_identity(const std::vector<std::string_view>& rows) {
    const std::uint64_t value = reference::model_fnv1a_64(
        reference::model_canonical(reference::model_grid(rows), reference::kSokoban).text);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
    return hex;
}

}  // namespace cratewise::e2e
