// SPDX-License-Identifier: MIT
// Compiled, never run: a Collection keeps positions in the caller's bytes,
// so making one from a string that dies at the end of the statement must not
// compile, while every lasting text still makes one. Each refused way is
// compiled alone, with COLLECTION_FROM_<way> defined, and must stop at a
// deleted constructor (tests/CMakeLists.txt); with none defined, the ways
// that must work are compiled together, so that a refusal is known to come
// from the temporary and from nothing else in this file.
#include <cratewise/collection.h>

#include <memory_resource>
#include <string>
#include <string_view>
#include <utility>

namespace {

// Each refused way uses some of these, the ways that work the others.
const char kText[] = "Level 1\n#@$.#\n\nLevel 2\n#.$@#\n";
std::string read_whole_file() { return kText; }
[[maybe_unused]] const std::string read_const_file() { return kText; }
struct NamedText : std::string {
    using std::string::string;
};

}  // namespace

std::size_t puzzles_made() {
    cratewise::Options options;
    std::string owned = read_whole_file();
    std::pmr::string pooled(kText);
#if defined(COLLECTION_FROM_returned)
    const cratewise::Collection set(read_whole_file());
#elif defined(COLLECTION_FROM_returned_with_options)
    const cratewise::Collection set(read_whole_file(), &options);
#elif defined(COLLECTION_FROM_braced)
    const cratewise::Collection set{read_whole_file()};
#elif defined(COLLECTION_FROM_cast)
    const cratewise::Collection set = cratewise::Collection(std::string(owned));
#elif defined(COLLECTION_FROM_moved)
    const cratewise::Collection set(std::move(owned));
#elif defined(COLLECTION_FROM_const_returned)
    const cratewise::Collection set(read_const_file());
#elif defined(COLLECTION_FROM_pooled)
    const cratewise::Collection set(std::move(pooled));
#elif defined(COLLECTION_FROM_derived)
    const cratewise::Collection set(NamedText{kText});
#elif defined(COLLECTION_REFUSED)
#error "COLLECTION_FROM_<way> names no way this file knows"
#else
    const std::string_view view = owned;
    const char* pointer = owned.c_str();
    const NamedText named(kText);
    const cratewise::Collection from_lvalue(owned);
    const cratewise::Collection from_const_lvalue(std::as_const(owned), &options);
    const cratewise::Collection from_view(view);
    const cratewise::Collection from_bytes(owned.data(), owned.size(), &options);
    const cratewise::Collection from_literal(kText);
    const cratewise::Collection from_pointer(pointer);
    const cratewise::Collection from_pooled(pooled);
    const cratewise::Collection from_derived(named);
    const cratewise::Collection braced{owned};
    const cratewise::Collection& set = braced;
    return from_lvalue.size() + from_const_lvalue.size() + from_view.size() + from_bytes.size() +
           from_literal.size() + from_pointer.size() + from_pooled.size() + from_derived.size() +
           set.size();
#endif
#if defined(COLLECTION_REFUSED)
    return set.size() + owned.size() + pooled.size();
#endif
}
