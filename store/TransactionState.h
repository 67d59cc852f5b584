#pragma once
#include <cstdint>

// The program's one record of the project change in progress: which named
// change (a TransactionKind) is open and what it touches. A second change
// cannot be opened while one is open; the command then goes on untracked.
// While tracking is off, opening always succeeds and records nothing.
class TransactionState {
public:
    // scope
    static constexpr std::uint16_t kScopeReset = 0;
    static constexpr std::uint16_t kScopeProject = 1;
    static constexpr std::uint16_t kScopeSection = 2;
    static constexpr std::uint16_t kScopeProjectAndSection = 3;

    std::int32_t tracking = 1;
    std::uint16_t kind = 0;   // 0: none open
    std::uint16_t scope = 0;  // recorded only

    bool isOpen() const { return kind != 0; }

    // Opens a change: 1 when recorded or when tracking is off, 0 (nothing
    // changed) when one is already open.
    int setBusyKind(std::uint16_t newKind, std::uint16_t newScope);
    // Closes the open change when `endKind` is it or is TransactionKind::kAny:
    // 1; 0 when none is open or another is. 1 at once while tracking is off.
    int end(int endKind);

    // "--RESET--", "PROJECT", "SECTION", "PROJECT-and-SECTION"; "***ERROR***"
    // for any other value.
    static const char* scopeName(int scope);

    // The program's record. A built-in one serves until start-up installs
    // its own (and in tools and tests).
    static TransactionState& current();
    // Installs a record (nullptr: the built-in one); returns the previous.
    static TransactionState* setCurrent(TransactionState* state);
};

// setBusyKind on the program's record.
int setBusyKind(std::uint16_t kind, std::uint16_t scope);
