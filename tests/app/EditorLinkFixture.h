#pragma once
// Test support for the editor link: a transport that plays the editor from
// a table, a sleeper that only counts, and a project in memory with three
// sections open for editing.

#include <deque>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/editorlink/Sleeper.h"
#include "common/FixedText.h"
#include "common/FormatText.h"
#include "platform/EditorTransport.h"
#include "store/KVTPIO.h"
#include "store/SettingsBlock.h"
#include "tests/store/MemoryProject.h"

class CountingSleeper : public Sleeper {
public:
    void sleepMs(int ms) override { pauses.push_back(ms); }
    int total() const {
        int t = 0;
        for (int p : pauses) t += p;
        return t;
    }
    std::vector<int> pauses;
};

class FakeEditorTransport : public EditorTransport {
public:
    // Called before a request is taken; may end the peer (then the request
    // is not sent).  Returns the reply the editor gives.
    using Script = std::function<Reply(FakeEditorTransport&, Conversation, const EditorFrame&)>;

    int connectCalls = 0;
    int failConnects = 0;  // the first n connects fail
    Script script;
    std::vector<std::string> lines;

    static constexpr int kNever = std::numeric_limits<int>::max();

    Conversation connect(std::string_view, std::string_view topic) override {
        if (++connectCalls <= failConnects) return 0;
        const Conversation c = next_++;
        topics_[c] = std::string(topic);
        lines.push_back("CONNECT " + std::string(topic));
        return c;
    }
    bool alive(Conversation c) override { return topics_.count(c) && !dead_.count(c); }
    bool request(Conversation c, EditorFrameType type, std::string_view item, std::string_view data, int timeoutMs,
                 Reply& reply) override {
        timeouts.push_back(timeoutMs);
        EditorFrame frame;
        frame.type = type;
        frame.item = std::string(item);
        frame.data = std::string(data);
        reply = script ? script(*this, c, frame) : Reply::Ack;
        if (!alive(c)) return false;  // gone before it could be sent
        lines.push_back(editorLogLine(topics_[c], frame));
        return true;
    }
    void disconnect(Conversation c) override {
        if (!topics_.count(c)) return;
        lines.push_back("DISCONNECT " + topics_[c]);
        topics_.erase(c);
        std::erase_if(notices, [&](const Notice& n) { return n.conversation == c && n.kind != Notice::Kind::Advise; });
    }
    bool takeNotice(Notice& n) override {
        if (notices.empty()) return false;
        n = notices.front();
        notices.pop_front();
        return true;
    }
    int pollDescriptor() const override { return -1; }

    // The editor hangs up.
    void hangUp(Conversation c) {
        dead_.insert(c);
        Notice n;
        n.kind = Notice::Kind::Disconnect;
        n.conversation = c;
        notices.push_back(n);
    }
    void report(Conversation c, std::string item, std::string data) {
        Notice n;
        n.kind = Notice::Kind::Advise;
        n.conversation = c;
        n.item = std::move(item);
        n.data = std::move(data);
        notices.push_back(n);
    }
    Conversation last() const { return next_ - 1; }

    std::deque<Notice> notices;
    std::vector<int> timeouts;

private:
    Conversation next_ = 1;
    std::map<Conversation, std::string> topics_;
    std::set<Conversation> dead_;
};

// Slot 1 holds three sections whose layouts and widths differ; the first
// is open with its data file handed to the editor.
struct EditorProject {
    KVTPIO pio;
    int slot = 0;
    codenum codes[3] = {kNoSection, kNoSection, kNoSection};

    EditorProject() {
        slot = memproj::project(pio);
        pio.slotAt(slot)->path = "/projects/Tower.spp";
        for (int i = 0; i < 3; ++i) {
            memproj::Fields f;
            codes[i] = memproj::add(pio, slot, f);
            SectionRecord& r = memproj::rec(pio, codes[i]);
            r.format.width = static_cast<std::uint16_t>(600 + i);
            r.format.flags = SectionFormat::kWidthGiven;
            setFixedText(r.fileName, i == 0 ? "Caf\xE9 rules" : "plain");
            HeaderLayout& l = r.layout;
            l.underlineBits = HeaderLayout::kUnderlineBottom;  // code 2: bottom rule
            for (int k = 1; k <= 5; ++k) {
                HeaderItem& item = l.item(k);
                item.firstRow = static_cast<std::uint8_t>(k);
                item.lastRow = static_cast<std::uint8_t>(k + i);
                item.firstColumn = static_cast<std::uint8_t>(10 * k);
                item.lastColumn = static_cast<std::uint8_t>(10 * k + 5);
            }
            l.item(HeaderLayout::ItemP).alignment = 1;
            l.item(HeaderLayout::ItemS).alignment = 3;
            l.item(HeaderLayout::ItemSNum).alignment = 2;
            l.item(HeaderLayout::ItemPg).alignment = 0;
            l.item(HeaderLayout::ItemDt).alignment = 7;
        }
        DivisionState& s = memproj::state(pio, codes[0]);
        s.openBuffer[memproj::at(codes[0])] = std::string("/run/kvt/011100.mas");
        s.openLength[memproj::at(codes[0])] = 0;
    }
};

// Expected log lines of a session on the fixture's sections.
namespace expected {

inline std::string layoutMain(int i) {
    std::string s;
    for (int k = 1; k <= 5; ++k)
        s += formatText("%s%2.2d %2.2d %3.3d %3.3d", k > 1 ? " " : "", k, k + i, 10 * k, 10 * k + 5);
    return s;
}

// The pokes of one section's layout, section i of the fixture.
inline std::vector<std::string> layoutLines(const std::string& t, int i) {
    return {"POKE " + t + " /SETPAGEWIDTH " + std::to_string(600 + i),
            "POKE " + t + " /SETHEADERMAINLAYOUT " + layoutMain(i), "POKE " + t + " /SETHEADERLINES Y N",
            "POKE " + t + " /SETHEADERJUST 2 1 3 0 2"};
}

struct Expect {
    std::vector<std::string> lines;
    Expect& add(std::vector<std::string> more) {
        lines.insert(lines.end(), more.begin(), more.end());
        return *this;
    }
    Expect& add(std::string line) {
        lines.push_back(std::move(line));
        return *this;
    }
};

// CONNECT and the settings, file and layout pokes and advise starts of a
// session on section 0 of the fixture.
inline Expect opening(const std::string& t, const std::string& systemFlags, bool repaginate = false,
                      const std::string& dataPath = "/run/kvt/011100.mas") {
    Expect e;
    e.add("CONNECT " + t)
        .add("POKE " + t + " /SETSYSTEMFLAGS " + systemFlags)
        .add("POKE " + t + " /SETPROJECTFLAGS \"\"")
        .add("POKE " + t + " /SETPRINTMARGINS 25 25 25 25")
        .add("POKE " + t + " /SETPROJNAME /projects/Tower.spp");
    if (repaginate) e.add("POKE " + t + " /SUPPRESSREPAGINATE \"\"");
    e.add("POKE " + t + " /SETFILESPEC " + dataPath).add("POKE " + t + " /SETSECTIONNAME Caf\xC3\xA9 rules");
    e.add(layoutLines(t, 0));
    for (const char* item : {"/DOSAVE", "/DOSAVEEXIT", "/DODISCARD", "/READYTOPRINT"})
        e.add("ADVSTART " + t + " " + item);
    return e;
}

}  // namespace expected
