#pragma once
// One attribute of a start tag as the parser keeps it: handles of its name
// and of its value in the parser's string pools (0: none).

struct AttributePair {
    int name = 0;
    int value = 0;

    friend bool operator==(const AttributePair&, const AttributePair&) = default;
};
