#pragma once
// A named change of the program's TransactionState around a store
// operation: taken only when the record is active and no change is open,
// given back only while it is still this one, so that nested calls never
// overwrite an open change.

#include <cstdint>

#include "store/TransactionKind.h"
#include "store/TransactionState.h"

class NamedChange {
public:
    explicit NamedChange(std::uint16_t kind) : kind_(kind) {
        TransactionState& t = TransactionState::current();
        if (t.tracking && !t.isOpen()) taken_ = t.setBusyKind(kind, TransactionState::kScopeSection) != 0;
    }
    ~NamedChange() {
        if (taken_ && TransactionState::current().kind == kind_) TransactionKind::end(kind_);
    }
    NamedChange(const NamedChange&) = delete;
    NamedChange& operator=(const NamedChange&) = delete;

private:
    std::uint16_t kind_;
    bool taken_ = false;
};
