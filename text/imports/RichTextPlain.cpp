#include "text/imports/RichTextPlain.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "text/lineform/CodePageText.h"

namespace {
struct GroupState {
    bool skip = false;
    int unicodeSkip = 1;
    int note = -1;  // the note whose text the group holds; -1 for the body
};

enum NoteKind { kFootnote, kAnnotation };

// A footnote, endnote or annotation: its number and its text.
struct Note {
    int number = 0;
    NoteKind kind = kFootnote;
    std::string text;
    bool markInText = false;  // its own mark stands in its text
    bool hasWords = false;
};

bool isSkippedDestination(std::string_view w) {
    static constexpr std::string_view names[] = {
        "fonttbl", "colortbl", "stylesheet", "info", "header", "headerl", "headerr", "headerf",
        "footer", "footerl", "footerr", "footerf", "pict", "object", "listtable",
        "listoverridetable", "revtbl", "rsidtbl", "generator", "xmlnstbl", "themedata",
        "colorschememapping", "latentstyles", "datastore", "fldinst", "pgdsctbl", "filetbl",
        "background", "shppict", "nonshppict", "xe", "tc",
        // who wrote an annotation and when, and the range it covers
        "atnid", "atnauthor", "atndate", "atntime", "atnicn", "atnref", "atnparent", "atrfstart",
        "atrfend",
        // separators and continuation notices of the note area
        "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn"};
    for (auto n : names)
        if (w == n) return true;
    return false;
}

// 1252 bytes for the Unicode characters that have one.
int unicodeTo1252(long u) {
    if (u < 0) u += 65536;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return static_cast<int>(u);
    // the narrow and wide spaces by which blank runs are kept
    if ((u >= 0x2000 && u <= 0x200A) || u == 0x202F || u == 0x205F || u == 0x3000) return ' ';
    if (u == 0x2010 || u == 0x2011) return '-';
    switch (u) {
    case 0x20AC: return 0x80; case 0x201A: return 0x82; case 0x0192: return 0x83;
    case 0x201E: return 0x84; case 0x2026: return 0x85; case 0x2020: return 0x86;
    case 0x2021: return 0x87; case 0x02C6: return 0x88; case 0x2030: return 0x89;
    case 0x0160: return 0x8A; case 0x2039: return 0x8B; case 0x0152: return 0x8C;
    case 0x017D: return 0x8E; case 0x2018: return 0x91; case 0x2019: return 0x92;
    case 0x201C: return 0x93; case 0x201D: return 0x94; case 0x2022: return 0x95;
    case 0x2013: return 0x96; case 0x2014: return 0x97; case 0x02DC: return 0x98;
    case 0x2122: return 0x99; case 0x0161: return 0x9A; case 0x203A: return 0x9B;
    case 0x0153: return 0x9C; case 0x017E: return 0x9E; case 0x0178: return 0x9F;
    default: return -1;
    }
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

PlainText richTextToPlain(std::string_view rtf) {
    PlainText out;
    std::vector<GroupState> stack{GroupState{}};
    std::size_t i = 0, n = rtf.size();
    int pendingSkip = 0;  // fallback characters still to drop after \uN
    bool destinationNext = false;
    bool starred = false;  // "\*" opened the group: an unknown destination follows
    // Notes are numbered in the order of their marks, footnotes, endnotes and
    // annotations alike, so that each number names one note; each note's text
    // follows the paragraph that holds its mark.
    std::vector<Note> notes;
    std::size_t notesWritten = 0;
    int nextNumber = 1;
    int unclaimed[2] = {0, 0};  // a mark in the text whose note is still to come, by kind

    auto target = [&]() -> std::string& {
        int note = stack.back().note;
        return note >= 0 ? notes[static_cast<std::size_t>(note)].text : out.text;
    };
    auto emit = [&](char c) {
        if (stack.back().skip) return;
        if (pendingSkip > 0) {
            --pendingSkip;
            return;
        }
        target().push_back(c);
        if (c != ' ' && c != '\t') {
            // a mark not followed at once by its note is a character of the text
            unclaimed[kFootnote] = unclaimed[kAnnotation] = 0;
            if (stack.back().note >= 0) notes[static_cast<std::size_t>(stack.back().note)].hasWords = true;
        }
    };
    auto markText = [](int number) { return "[" + std::to_string(number) + "]"; };
    auto writeNotes = [&] {
        for (; notesWritten < notes.size(); ++notesWritten) {
            Note& note = notes[notesWritten];
            std::string_view t = note.text;
            while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
                t.remove_suffix(1);
            if (note.hasWords) {
                if (!note.markInText) {
                    while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
                    out.text += markText(note.number) + " ";
                }
                out.text += t;
                out.text += "\r\n";
                out.lineCount += 1 + static_cast<int>(std::count(t.begin(), t.end(), '\n'));
            }
            std::string().swap(note.text);
        }
    };
    auto newline = [&](bool endsParagraph) {
        if (stack.back().skip) return;
        pendingSkip = 0;
        target() += "\r\n";
        if (stack.back().note >= 0) return;
        ++out.lineCount;
        unclaimed[kFootnote] = unclaimed[kAnnotation] = 0;
        if (endsParagraph) writeNotes();
    };
    // \chftn or \chatn: a note's own mark inside it, else the mark of a note to come
    auto mark = [&](NoteKind kind) {
        if (stack.back().skip) return;
        int note = stack.back().note;
        if (note >= 0 && notes[static_cast<std::size_t>(note)].kind == kind) {
            Note& own = notes[static_cast<std::size_t>(note)];
            own.text += markText(own.number);
            own.markInText = true;
            return;
        }
        unclaimed[kind] = nextNumber++;
        target() += markText(unclaimed[kind]);
    };
    auto openNote = [&](NoteKind kind) {
        if (stack.back().skip) return;
        int number = unclaimed[kind];
        unclaimed[kFootnote] = unclaimed[kAnnotation] = 0;
        if (number == 0) {
            // a note without an automatic mark: its number stands where it is
            number = nextNumber++;
            target() += markText(number);
        }
        notes.push_back(Note{number, kind, {}, false, false});
        stack.back().note = static_cast<int>(notes.size() - 1);
        pendingSkip = 0;
    };
    while (i < n) {
        char c = rtf[i];
        if (starred && c != '\r' && c != '\n' &&
            !(c == '\\' && i + 1 < n && std::isalpha(static_cast<unsigned char>(rtf[i + 1])))) {
            stack.back().skip = true;
            starred = false;
        }
        if (c == '{') {
            if (stack.size() > 4096) break;  // absurd nesting: stop, keep what we have
            stack.push_back(stack.back());
            ++i;
            destinationNext = true;
            continue;
        }
        if (c == '}') {
            if (stack.size() > 1) stack.pop_back();
            pendingSkip = 0;
            ++i;
            destinationNext = false;
            continue;
        }
        bool firstInGroup = destinationNext;
        destinationNext = false;
        if (c == '\r' || c == '\n') {
            ++i;
            destinationNext = firstInGroup;
            continue;
        }
        if (c != '\\') {
            emit(c);
            ++i;
            continue;
        }
        // control symbol or word
        if (i + 1 >= n) break;
        char s = rtf[i + 1];
        if (!std::isalpha(static_cast<unsigned char>(s))) {
            i += 2;
            switch (s) {
            case '\\': case '{': case '}': emit(s); break;
            case '~': emit(static_cast<char>(0xA0)); break;
            case '_': emit('-'); break;
            case '*':
                // the control word after it says whether the group is text
                if (firstInGroup) {
                    starred = true;
                    destinationNext = true;
                } else {
                    stack.back().skip = true;
                }
                break;
            case '\r': case '\n': newline(true); break;
            case '\'':
                if (i + 1 < n && hexValue(rtf[i]) >= 0 && hexValue(rtf[i + 1]) >= 0) {
                    emit(static_cast<char>(hexValue(rtf[i]) * 16 + hexValue(rtf[i + 1])));
                    i += 2;
                } else {
                    i = n;  // cut off inside the escape
                }
                break;
            default: break;  // \- \: \| and others: nothing to show
            }
            continue;
        }
        std::size_t w = i + 1;
        while (w < n && std::isalpha(static_cast<unsigned char>(rtf[w])) && w - i < 40) ++w;
        std::string_view word = rtf.substr(i + 1, w - i - 1);
        bool hasParam = false;
        long param = 0;
        std::size_t p = w;
        if (p < n && (rtf[p] == '-' || std::isdigit(static_cast<unsigned char>(rtf[p])))) {
            bool neg = rtf[p] == '-';
            if (neg) ++p;
            std::size_t digits = 0;
            while (p < n && std::isdigit(static_cast<unsigned char>(rtf[p]))) {
                if (digits < 10) param = param * 10 + (rtf[p] - '0');
                ++digits;
                ++p;
            }
            hasParam = digits > 0;
            if (neg) param = -param;
        }
        if (p < n && rtf[p] == ' ') ++p;
        i = p;
        if (firstInGroup && (word == "footnote" || word == "annotation")) {
            // footnotes (\ftnalt: endnotes) and annotations are text of the document
            starred = false;
            openNote(word == "footnote" ? kFootnote : kAnnotation);
            continue;
        }
        if (starred || (firstInGroup && isSkippedDestination(word))) {
            starred = false;
            stack.back().skip = true;
            continue;
        }
        // a table cell ends a paragraph of its own; the row adds no line
        if (word == "par" || word == "line" || word == "cell" || word == "nestcell" || word == "row" ||
            word == "sect" || word == "page") {
            if (word == "page" || word == "sect" || word == "row") {
                // a break inside a paragraph is no paragraph of its own
                const std::string& t = target();
                if (!t.empty() && t.back() != '\n') newline(true);
                else if (stack.back().note < 0 && !stack.back().skip) writeNotes();
            } else {
                newline(word != "line");
            }
        } else if (word == "chftn") {
            mark(kFootnote);
        } else if (word == "chatn") {
            mark(kAnnotation);
        } else if (word == "tab") {
            emit('\t');
        } else if (word == "emdash") {
            emit(static_cast<char>(0x97));
        } else if (word == "endash") {
            emit(static_cast<char>(0x96));
        } else if (word == "lquote") {
            emit(static_cast<char>(0x91));
        } else if (word == "rquote") {
            emit(static_cast<char>(0x92));
        } else if (word == "ldblquote") {
            emit(static_cast<char>(0x93));
        } else if (word == "rdblquote") {
            emit(static_cast<char>(0x94));
        } else if (word == "bullet") {
            emit(static_cast<char>(0x95));
        } else if (word == "uc" && hasParam) {
            stack.back().unicodeSkip = static_cast<int>(std::clamp(param, 0L, 8L));
        } else if (word == "u" && hasParam) {
            int b = unicodeTo1252(param);
            if (b < 0 && !stack.back().skip)
                CodePageText::addUnique(out.unstorable, static_cast<char32_t>(param < 0 ? param + 65536 : param));
            emit(b >= 0 ? static_cast<char>(b) : '?');
            pendingSkip = stack.back().unicodeSkip;
        } else if (word == "bin" && hasParam) {
            std::size_t skip = param > 0 ? static_cast<std::size_t>(param) : 0;
            i = skip > n - i ? n : i + skip;
        }
    }
    // notes whose paragraph the document never ended (cut short) follow its text
    if (notesWritten < notes.size()) {
        if (!out.text.empty() && out.text.back() != '\n') {
            out.text += "\r\n";
            ++out.lineCount;
        }
        writeNotes();
    }
    // the window counts the line after the last paragraph mark as well
    ++out.lineCount;
    return out;
}

PlainText plainTextLines(std::string_view text) {
    PlainText out;
    out.text.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out.text += "\r\n";
            ++out.lineCount;
        } else {
            out.text.push_back(c);
        }
    }
    ++out.lineCount;
    return out;
}
