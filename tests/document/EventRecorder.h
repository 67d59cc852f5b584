#pragma once
// A callback that writes down the SGML events and flat records it is
// handed, in a short form: <tag name=value>, </tag>, 'text', [kind]text/
// (table entries as [13 HEAD row:column]).

#include <optional>
#include <string>
#include <string_view>

#include "document/output/FlatKindRecord.h"
#include "document/output/OutputCallback.h"

class EventRecorder : public OutputCallback {
public:
    int sgmlEvent(int event, int tagNumber, std::optional<std::string_view> name,
                  std::optional<std::string_view> value) override {
        if (event == kStartTag) {
            std::string e = "<" + std::to_string(tagNumber);
            if (name) e += " " + std::string(*name);
            if (value) e += "=" + std::string(*value);
            all += e + ">";
        } else if (event == kEndTag) {
            all += "</" + std::to_string(tagNumber) + ">";
        } else if (event == kText) {
            all += "'" + std::string(name.value_or("")) + "'";
        }
        return 0;
    }
    int flatRecord(const FlatKindRecord* kind, std::optional<std::string_view> text, int newline) override {
        if (kind) {
            all += "[" + std::to_string(kind->kind);
            if (kind->kind == FlatKindRecord::kTableEntry)
                all += (kind->bodyFlag ? " BODY " : " HEAD ") + std::to_string(kind->row) + ":" +
                       std::to_string(kind->column);
            all += "]";
        }
        if (text) all += std::string(*text);
        if (newline) all += "/";
        return 1;
    }
    std::string all;
};

