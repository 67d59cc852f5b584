/*
 * Keeps at most one open change as a pair of kind and scope, where a kind of 0 means none. The
 * free setBusyKind works on the record that current() picks: the installed one, else the built-in
 * one.
 */
#include "store/TransactionState.h"

#include "store/TransactionKind.h"

namespace {

TransactionState& builtIn() {
    static TransactionState state;
    return state;
}

TransactionState* installed = nullptr;

}  // namespace

int TransactionState::setBusyKind(std::uint16_t newKind, std::uint16_t newScope) {
    if (!tracking) return 1;
    // Opening (5, 1) and then (6, 2) leaves 5 and 1 in place, and the second call returns 0.
    if (kind != 0) return 0;
    kind = newKind;
    scope = newScope;
    return 1;
}

int TransactionState::end(int endKind) {
    if (!tracking) return 1;
    if (kind == 0) return 0;
    if (endKind != TransactionKind::kAny && endKind != kind) return 0;
    kind = 0;
    scope = kScopeReset;
    return 1;
}

const char* TransactionState::scopeName(int scope) {
    switch (scope) {
    case kScopeReset: return "--RESET--";
    case kScopeProject: return "PROJECT";
    case kScopeSection: return "SECTION";
    case kScopeProjectAndSection: return "PROJECT-and-SECTION";
    default: return "***ERROR***";
    }
}

TransactionState& TransactionState::current() {
    return installed ? *installed : builtIn();
}

TransactionState* TransactionState::setCurrent(TransactionState* state) {
    TransactionState* previous = installed;
    // Only the pointer is kept, so the caller owns the record and must keep it alive until another
    // is installed.
    installed = state;
    return previous;
}

int setBusyKind(std::uint16_t kind, std::uint16_t scope) {
    return TransactionState::current().setBusyKind(kind, scope);
}
