#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/HeaderLayout.h"
#include "common/SectionCode.h"
#include "store/EditSessionOptions.h"
#include "store/SectionFormat.h"

class CKVT2000Doc;

// The runtime companion of one division block, never stored. Every array has
// one entry per section position; entry n-1 belongs to section n.
struct DivisionState {
    static constexpr int kSections = 64;
    static constexpr std::int32_t kNoLinkedSlot = 0xFFFF;
    template <typename T>
    using PerSection = std::array<T, kSections>;

    std::int32_t blockChanged = 0;  // write the whole block at the next commit
    std::int32_t linkChanged = 0;   // rewrite the link to the next division block
    std::int32_t countChanged = 0;  // rewrite the section count
    PerSection<std::int32_t> recordChanged{};

    // Version links, 12-bit codes (kNoCode12 or 0 for none, as noted).
    PerSection<std::uint16_t> masterCode;      // master the chain starts from; kNoCode12 none
    PerSection<std::uint16_t> baseCode;        // newest version of the chain; kNoCode12 unassigned
    PerSection<std::uint16_t> firstDerived{};  // 0 none
    PerSection<std::uint16_t> secondDerived{}; // 0 none
    PerSection<std::uint16_t> conflictParent;  // kNoCode12 none

    PerSection<std::int32_t> mark{};           // positive: marked
    PerSection<std::int16_t> listIndex{};      // row in the project list; negative: excluded
    PerSection<std::int32_t> linkedSlot;       // slot of a linked project; kNoLinkedSlot none

    PerSection<std::unique_ptr<EditSessionOptions>> sessionOptions;
    PerSection<std::unique_ptr<HeaderLayout>> pendingLayout;   // layout for the next version
    PerSection<std::unique_ptr<SectionFormat>> pendingFormat;  // format copy while open
    // Set while the section is open: its text, or, with openLength 0, the
    // path of the data file handed to the external editor.
    PerSection<std::optional<std::string>> openBuffer;
    PerSection<std::int32_t> openLength{};
    PerSection<std::optional<std::string>> openLeadingString;
    PerSection<CKVT2000Doc*> editDocument{};   // session editing the section; not owned

    DivisionState();
    // Deletes the data files of sections still handed to the external editor.
    ~DivisionState();
    DivisionState(const DivisionState&) = delete;
    DivisionState& operator=(const DivisionState&) = delete;

    bool isOpen(int section) const { return openBuffer[static_cast<std::size_t>(section - 1)].has_value(); }
    // The path kept for a section handed to the external editor, or null.
    const std::string* editorDataFile(int section) const;
};
