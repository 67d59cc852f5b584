#pragma once
// A named change of the program's TransactionState for the length of a
// scope: opened only when none is open, closed only by whoever opened it,
// so nested calls never overwrite an open change.

#include <cstdint>

#include "store/TransactionState.h"

class NamedChange {
public:
    explicit NamedChange(int kind)
        : kind_(kind),
          opened_(!TransactionState::current().isOpen() &&
                  TransactionState::current().setBusyKind(static_cast<std::uint16_t>(kind),
                                                          TransactionState::kScopeSection) == 1) {}
    ~NamedChange() {
        if (opened_) TransactionState::current().end(kind_);
    }
    NamedChange(const NamedChange&) = delete;
    NamedChange& operator=(const NamedChange&) = delete;

private:
    int kind_;
    bool opened_;
};
