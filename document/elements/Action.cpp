#include "document/elements/Action.h"

#include "common/ANSI_OEM_Cnvrt.h"
#include "common/RefIDElem.h"
#include "common/RefIDItemInstance.h"
#include "document/elements/Para.h"
#include "document/elements/Text.h"

namespace {

const ANSI_OEM_Cnvrt& codePages() {
    static const ANSI_OEM_Cnvrt tables;
    return tables;
}

}  // namespace

Action::Action(int tagNumber, Tag* parent) : Options(tagNumber, parent, BaseOnly{}) {
    if (Para* para = enclosingParaOf(*this)) para->clearSectionRefPending();
    readChildren();
    captureTitle();
}

std::string Action::referenceTitle(std::string_view oemText) {
    std::string out;
    for (char c : oemText.substr(0, std::min(oemText.size(), kMaxTitle))) {
        const std::uint8_t ansi = codePages().toAnsi(static_cast<std::uint8_t>(c));
        // A character without counterpart stays as it is.
        out.push_back(ansi != 0 ? static_cast<char>(ansi) : c);
    }
    return out;
}

void Action::captureTitle() {
    Para* para = enclosingParaOf(*this);
    if (!para || !children_ || !para->sectionRefPending()) return;
    auto* text = asText(children_->tail());
    Para::ReferenceList& references = para->referenceList();
    if (!text || references.empty()) return;

    // "01 33 00 - Submittal Procedures": the title follows the hyphen.
    std::string title(text->view());
    const std::size_t first = title.find_first_not_of(' ');
    title.erase(0, std::min(first, title.size()));
    title.erase(title.find_last_not_of(' ') + 1);
    title.erase(0, std::min(title.find_first_not_of('-'), title.size()));
    title.erase(0, std::min(title.find_first_not_of(' '), title.size()));

    RefIDElem* element = references.at(references.size() - 1);
    element->title = referenceTitle(title);
    if (element->occurrences && !element->occurrences->empty()) {
        SRItemInstance* last = element->occurrences->at(element->occurrences->size() - 1);
        if (last->instanceKind() == SRItemInstance::kSectionReference)
            static_cast<RefIDItemInstance*>(last)->titleTarget = text;
    }
}
