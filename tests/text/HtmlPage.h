#pragma once
// Test support: a preview page read back by libxml2's HTML parser.  The
// pages declare no character set, so the parser is told Windows-1252; the
// texts it gives back are UTF-8.

#include <libxml/HTMLparser.h>
#include <libxml/xmlerror.h>
#include <libxml/xpath.h>

#include <memory>
#include <string>
#include <vector>

class HtmlPage {
public:
    explicit HtmlPage(const std::string& bytes) {
        xmlSetStructuredErrorFunc(&errors_, &HtmlPage::collect);
        doc_ = htmlReadMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, "windows-1252",
                              HTML_PARSE_NONET);
        xmlSetStructuredErrorFunc(nullptr, nullptr);
    }
    ~HtmlPage() {
        if (doc_) xmlFreeDoc(doc_);
    }
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    bool parsed() const { return doc_ != nullptr; }
    const std::vector<std::string>& errors() const { return errors_; }

    // The parser's complaints less the two the page format makes on
    // purpose: the end tag "</font>" closing the title block opens nothing,
    // and three legacy entities are written without their semicolon.
    std::vector<std::string> unexpectedErrors() const {
        std::vector<std::string> rest;
        bool titleFontSeen = false;
        for (const auto& e : errors_) {
            if (e == "Unexpected end tag : font" && !titleFontSeen) {
                titleFontSeen = true;
                continue;
            }
            if (e == "htmlParseEntityRef: expecting ';'") continue;
            rest.push_back(e);
        }
        return rest;
    }

    // Text content of each node the expression selects.
    std::vector<std::string> texts(const std::string& xpath) const {
        std::vector<std::string> out;
        forEach(xpath, [&](xmlNodePtr n) {
            xmlChar* c = xmlNodeGetContent(n);
            out.emplace_back(c ? reinterpret_cast<const char*>(c) : "");
            xmlFree(c);
        });
        return out;
    }
    std::string text(const std::string& xpath) const {
        auto t = texts(xpath);
        return t.empty() ? std::string("<none>") : t.front();
    }
    // The text as a browser lays it out: runs of blanks and line ends
    // shown as one blank, none at either end (non-breaking spaces stay).
    std::vector<std::string> shownTexts(const std::string& xpath) const {
        std::vector<std::string> out;
        for (const auto& t : texts(xpath)) {
            std::string s;
            bool white = false;
            for (char c : t) {
                if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                    white = true;
                    continue;
                }
                if (white && !s.empty()) s += ' ';
                white = false;
                s += c;
            }
            out.push_back(s);
        }
        return out;
    }
    std::string shown(const std::string& xpath) const {
        auto t = shownTexts(xpath);
        return t.empty() ? std::string("<none>") : t.front();
    }
    int count(const std::string& xpath) const {
        int n = 0;
        forEach(xpath, [&](xmlNodePtr) { ++n; });
        return n;
    }

private:
    template <typename F>
    void forEach(const std::string& xpath, F f) const {
        if (!doc_) return;
        std::unique_ptr<xmlXPathContext, decltype(&xmlXPathFreeContext)> ctx(xmlXPathNewContext(doc_),
                                                                               &xmlXPathFreeContext);
        std::unique_ptr<xmlXPathObject, decltype(&xmlXPathFreeObject)> r(
            xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(xpath.c_str()), ctx.get()),
            &xmlXPathFreeObject);
        if (!r || !r->nodesetval) return;
        for (int i = 0; i < r->nodesetval->nodeNr; ++i) f(r->nodesetval->nodeTab[i]);
    }

    static void collect(void* user, xmlErrorPtr error) {
        auto* list = static_cast<std::vector<std::string>*>(user);
        std::string m = error && error->message ? error->message : "";
        while (!m.empty() && (m.back() == '\n' || m.back() == ' ')) m.pop_back();
        list->push_back(m);
    }

    xmlDocPtr doc_ = nullptr;
    std::vector<std::string> errors_;
};
