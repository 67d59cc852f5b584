/*
 * Gives tests two views of one export run. Hooks that write a mark into the string they are handed
 * show up in the finished lines; logged calls become entries in trace. The emit overrides for
 * title, part, article, paragraph and text log first and then call the base method, so whatever
 * the base calls in turn is logged after its cause. emitLine works the other way round, because it
 * needs the base's answer to choose between "line:" and "dropped:".
 */
#pragma once
// Test support: an exporter whose hooks write visible marks and log each
// call, so that tests can read the order in which a driver calls them.
// Characters map to themselves, hard spaces to '~' (0xB0) and '^' (0xFF);
// attribute switches show as {n}, the reset as {/}, highlights as <Hn>.

#include <string>
#include <vector>

#include "text/exports/DocExportMetaEmission.h"

class RecordingExport : public DocExportMetaEmission {
public:
    explicit RecordingExport(int layout = 0) : DocExportMetaEmission(layout) {}

    std::vector<std::string> trace;

    // The trace entries that start with one of the prefixes.
    std::vector<std::string> only(std::initializer_list<std::string> prefixes) const {
        std::vector<std::string> out;
        // The prefixes are alternatives, and rfind with position 0 matches only at the front of an
        // entry. The break copies an entry once even when two prefixes fit, as "para" and
        // "paragraph" both do for "paragraph(2)"; the result keeps the order of trace.
        for (const auto& t : trace)
            for (const auto& p : prefixes)
                if (t.rfind(p, 0) == 0) {
                    out.push_back(t);
                    break;
                }
        return out;
    }
    std::vector<std::string> lines() const {
        // As long as there is no output list the answer is an empty vector, so a test can compare
        // it without checking first.
        return outputList() ? outputList()->toStringList() : std::vector<std::string>{};
    }

    int emitLine(const std::string& line) override {
        const int r = DocExport::emitLine(line);
        log((r ? "line:" : "dropped:") + line);
        return r;
    }
    void beginDocument() override { log("beginDocument"); }
    void endDocument() override { log("endDocument"); }
    void beginPage() override { log("beginPage"); }
    std::string endTitleBlock() override {
        log("endTitleBlock");
        return {};
    }
    void beginTrailer() override { log("beginTrailer"); }
    void endTrailer() override { log("endTrailer"); }
    void setLayoutMode(int mode) override {
        log("layout(" + std::to_string(mode) + ")");
        // The base method is not called, so the mode has to be stored here.
        layoutMode = mode;
    }
    void beginParagraph(int type, int firstLine) override {
        log("para(" + std::to_string(type) + "," + std::to_string(firstLine) + ")");
    }
    std::string mapChar(std::uint8_t c) override {
        if (c == kHardSpace) return "~";
        if (c == kPadSpace) return "^";
        return std::string(1, static_cast<char>(c));
    }
    int switchAttributes(std::string& out, int oldAttributes, int newAttributes, int) override {
        if (oldAttributes != newAttributes) out += "{" + std::to_string(newAttributes) + "}";
        // Going from 0 to 2 appends "{2}" and returns 2; equal values append nothing but still
        // return the attributes in force.
        return newAttributes;
    }
    void openHighlight(std::string& out, int type) override {
        if (type == ElementType::FillIn || type == ElementType::Unnumbered) out += "<H" + std::to_string(type) + ">";
    }
    int closeHighlight(std::string& out, int type) override {
        // The types tested here must be the same as in openHighlight, or marks would be left
        // unpaired. The result 1 says that a closing mark was written.
        if (type != ElementType::FillIn && type != ElementType::Unnumbered) return 0;
        out += "</H" + std::to_string(type) + ">";
        return 1;
    }
    void openGroup(std::string&, std::uint8_t group, int type) override {
        log("open(" + std::to_string(group) + "," + std::to_string(type) + ")");
        // This push pairs with popGroup in closeGroups; without it the group stack would not match
        // the calls logged.
        pushGroup(group);
    }
    std::uint8_t closeGroups(std::string&, std::uint8_t group) override {
        log("close(" + std::to_string(group) + ")");
        // One popGroup call is made whatever group was asked for; the argument appears only in the
        // log.
        return popGroup();
    }
    void beginElement() override { log("beginElement"); }
    void endElement() override { log("endElement"); }
    void resetFormatting(std::string& out, int) override { out += "{/}"; }
    void lineBreak(std::string&) override { log("lineBreak"); }
    void tabAfterNumber(std::string& out, int n) override {
        out += "\t";
        log("tab(" + std::to_string(n) + ")");
    }
    void appendTab(std::string& out) override { out += "\t"; }
    void endLine(std::string& out) override { out += "|"; }
    void endParagraph(std::string&) override { log("endParagraph"); }
    void partLabel(std::string&) override { log("partLabel"); }
    void articleLabel(std::string&) override { log("articleLabel"); }
    void blankLine() override { log("blankLine"); }
    void emptyParagraph() override { log("emptyParagraph"); }
    void pageNumber(int page, std::string& out) override { out += "#" + std::to_string(page); }
    void emitSectionTitle(int raw) override {
        log("title");
        DocExportMetaEmission::emitSectionTitle(raw);
    }
    void emitPart(int raw) override {
        log("part");
        DocExportMetaEmission::emitPart(raw);
    }
    void emitArticle(int raw) override {
        log("article");
        DocExportMetaEmission::emitArticle(raw);
    }
    void emitParagraph(int raw, int flag) override {
        // current_ is dereferenced before the base method runs, so it must already point at an
        // element.
        log("paragraph(" + std::to_string(current_->type) + ")");
        DocExportMetaEmission::emitParagraph(raw, flag);
    }
    void emitText(int type, int raw) override {
        log("text(" + std::to_string(type) + ")");
        DocExportMetaEmission::emitText(type, raw);
    }

private:
    void log(std::string s) { trace.push_back(std::move(s)); }
};
