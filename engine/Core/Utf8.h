#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// UTF-8 as the engine meets it: in saved texts and in texts that come from outside to be shown.
namespace Engine::Utf8 {

// The length of the valid UTF-8 sequence at the start of text, or 0 when it does not start with one (an empty
// text, overlong forms, surrogates and code points past U+10FFFF are not valid).
std::size_t SequenceLength(std::string_view text);

// A text from outside as a label may show it: without control characters (C0, DEL, C1), formatting
// characters (zero-width spaces and joiners, direction marks, embeddings, overrides and isolates, the byte
// order mark, soft hyphens, tags...) and line or paragraph separators; every byte that does not begin a valid
// sequence becomes U+FFFD. Anything else, emoji included, stays as it is.
std::string Displayable(std::string_view text);

}  // namespace Engine::Utf8
