#pragma once
#include <cstdint>
#include <string>

// Where the header layout editor reports confirmed edits: the project
// window's binder implements it. The event is the low 16 bits of the word
// (254 resized; 255 begin texts, 1 P, 5 Dt, 6 P2, 0 end), bits 16-23 the
// changed flag of a text. Texts have their line breaks written as 0x0E.
class HeaderEventSink {
public:
    static constexpr std::uint32_t kEventEnd = 0;
    static constexpr std::uint32_t kEventResized = 254;
    static constexpr std::uint32_t kEventBegin = 255;

    virtual ~HeaderEventSink() = default;
    virtual void onHeaderEditorEvent(const std::string* text, std::uint32_t word) = 0;
};
