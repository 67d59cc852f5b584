#pragma once
// Front or back matter: the organisation's name and address (orgname,
// street, city, prov, ctry as generic children).  Never printed.

#include "document/elements/Tag.h"

class KVTdesc : public Tag {
public:
    explicit KVTdesc(int tagNumber) : Tag(tagNumber, nullptr, false) {}
    const char* className() const override { return "KVTdesc"; }

    void outputTo(int, OutputCallback&) override {}

private:
    // Kept zero; nothing reads them.
    int reserved_[5] = {};
};
