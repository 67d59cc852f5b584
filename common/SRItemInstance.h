#pragma once

// One occurrence of a collected item in a paragraph.  The same occurrence
// object stands in its element's list and in its paragraph's list; whoever
// the lists' creator names as owner deletes it.
class SRItemInstance {
public:
    static constexpr int kSectionReference = 7;
    static constexpr int kStandardNumber = 8;

    virtual ~SRItemInstance() = default;
    virtual int instanceKind() const = 0;
};
