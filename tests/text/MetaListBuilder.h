#pragma once
// Test support: element lists written out by hand.

#include <memory>
#include <string>

#include "text/exports/DocExport.h"
#include "text/lineform/MyMetaList.h"

namespace metalist {

inline DocMeta& add(MyMetaList& list, int type, std::string text, std::string label = {},
                    std::string attribute = {}, int state = 0) {
    auto e = std::make_unique<DocMeta>(type, 0, std::move(label));
    e->text = std::move(text);
    e->attribute = std::move(attribute);
    e->matchState = state;
    return list.addTail(std::move(e));
}

// Title, the given body elements are added by the caller, then end().
inline void title(MyMetaList& list, const std::string& text = "SECTION 01 33 00") {
    add(list, ElementType::TitleBlock, text);
}
inline void end(MyMetaList& list) { add(list, ElementType::EndOfSection, ""); }

}  // namespace metalist
