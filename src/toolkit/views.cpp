#include "toolkit/views.h"

#include <cstring>

namespace marrowick {

void TextBox::writeText(bool keepCurrent, std::initializer_list<std::string_view> pieces,
                        std::string_view tail) {
    const std::string_view kept = keepCurrent ? std::string_view(text()) : std::string_view();
    std::size_t size = kept.size() + tail.size();
    for (std::string_view piece : pieces)
        size += piece.size();

    // Reused across calls so that a long unattended run does not allocate for every line.
    thread_local std::string next;
    next.resize(size);
    char* out = next.data();
    auto put = [&out](std::string_view piece) {
        if (piece.empty()) return;  // an empty view may have no data at all
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
    };
    put(kept);
    for (std::string_view piece : pieces)
        put(piece);
    put(tail);
    setText(next);
}

void MemoryTextBox::writeText(bool keepCurrent, std::initializer_list<std::string_view> pieces,
                              std::string_view tail) {
    if (!keepCurrent) text_.clear();
    for (std::string_view piece : pieces)
        text_.append(piece);
    text_.append(tail);
}

void MemoryLabel::setText(std::string_view text) {
    // Within the buffer's capacity: no reallocation, and cheaper than a general assign.
    text_.resize(text.size());
    if (!text.empty()) std::memcpy(text_.data(), text.data(), text.size());
}

}  // namespace marrowick
