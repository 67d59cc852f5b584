#pragma once
// Test support: a project for translation work: an English section, the
// French copy filtered from it, and that copy edited (one paragraph changed).

#include "tests/store/ProjectFixture.h"
#include "tests/text/LineForm.h"

namespace translation {

inline std::string body(const char* title, const char* words, const char* more) {
    using namespace lineform;
    return line(0, at("Project", 57, "Section 03 10 00")) + line(0, at(title, 57, "Page 1")) +
           attr('@', std::string(72, '_')) + line(0, "") + line(0, "PART 1 GENERAL") + line(0, "") +
           line(0, at("1.1  SCOPE", 22, words)) + line(1, more) + line(0, "");
}

// Sections 1, 2 and 3 of division 1, the edited copy (3) current.
inline fixture::Bytes project() {
    fixture::ProjectImage image;
    fixture::Section source;
    source.number = "031000";
    source.title = "FORMS";
    source.state = 3;
    source.retired = fixture::stampBytes("2005/01/01", "01:01:01");
    source.text = body("FORMS", ".1   Supply the formwork.", ".2   Strip the forms.");
    image.addSection(source);
    fixture::Section copy = source;
    copy.title = "COFFRAGES";
    copy.state = 2;
    copy.format.flags = 0x81;  // French
    copy.previous = 0x8000;
    copy.retired = fixture::stampBytes("2005/02/01", "01:01:01");
    copy.text = body("COFFRAGES", ".1   Fournir le coffrage.", ".2   Enlever les coffrages.");
    image.addSection(copy);
    fixture::Section edited = copy;
    edited.state = 4;
    edited.previous = 0x8001;
    edited.retired.clear();
    edited.text = body("COFFRAGES", ".1   Fournir le coffrage.", ".2   Enlever les coffrages apres 3 jours.");
    image.addSection(edited);
    return image.build();
}

}  // namespace translation
