#pragma once
// Test support: the store's master converter is one setting for the whole
// test program.  A test that stands another in (or puts the document
// reader's back) does it through this, which puts back whatever it found
// when the test ends, so the tests after it see the converter untouched.

#include <utility>

#include "store/KVTPIO.h"

class MasterConverterStandIn {
public:
    MasterConverterStandIn() = default;
    explicit MasterConverterStandIn(KVTPIO::MasterTextConverter converter) { use(std::move(converter)); }
    ~MasterConverterStandIn() {
        if (changed_) KVTPIO::setMasterTextConverter(std::move(found_));
    }
    MasterConverterStandIn(const MasterConverterStandIn&) = delete;
    MasterConverterStandIn& operator=(const MasterConverterStandIn&) = delete;

    // An empty converter installs the document reader's.
    void use(KVTPIO::MasterTextConverter converter) {
        KVTPIO::MasterTextConverter before = KVTPIO::setMasterTextConverter(std::move(converter));
        if (!changed_) found_ = std::move(before);
        changed_ = true;
    }

private:
    KVTPIO::MasterTextConverter found_;
    bool changed_ = false;
};
