#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// One decoded line of the legacy section form: a text line (format byte and
// text) and the attribute line of marks that may follow it.  Texts are bytes
// in code page 437; columns are counted from 1.
class KVTLine {
public:
    static constexpr std::size_t kMaxText = 160;
    static constexpr std::size_t kKeywordLength = 9;
    static constexpr int kMaxLevel = 10;

    KVTLine() = default;
    KVTLine(std::uint8_t format, std::string text);
    virtual ~KVTLine() = default;
    KVTLine(const KVTLine&) = default;
    KVTLine& operator=(const KVTLine&) = default;

    virtual KVTLine& assign(const KVTLine& other);
    virtual void copyFrom(const KVTLine& other);

    // Column 0 means no indentation.
    void setText(std::uint8_t format, std::string text, std::uint8_t column);
    void setAttribute(std::uint8_t code, std::string marks, std::uint8_t column);
    void clearAttribute();

    // These two record that the indented form was fetched.
    const std::string& indentedText();
    const std::string& indentedAttribute();
    // The same without touching the accessed marks.
    const std::string& indentedTextPeek() const { return indented_; }
    const std::string& indentedAttributePeek() const { return indentedAttribute_; }

    std::uint8_t formatByte() const { return format_; }
    const std::string& text() const { return text_; }
    bool hasAttribute() const { return hasAttribute_ != 0; }
    std::uint8_t attributeCode() const { return attributeCode_; }
    const std::string& attributeText() const { return attributeText_; }
    int textAccessed() const { return textAccessed_; }
    int attributeAccessed() const { return attributeAccessed_; }
    void clearAccessMarks() { textAccessed_ = attributeAccessed_ = 0; }

    // Paragraph level from the low four bits of the format byte (0 = plain),
    // never above 10 so that no reader sees a level outside the form.
    int level() const;
    bool isPlain() const { return level() == 0; }

    // Line tests on the stored text.
    bool isNoteAt(int column) const;
    bool isParagraphOrNoteAt(int column) const;
    bool findParagraphOrNote(int column) const;
    // wantedDigit: 1..3, or -1 for any of them.  lastNumber, when given,
    // holds the sequence number of the previous article and is updated.
    bool isArticleNumber(int wantedDigit, int* lastNumber) const;
    // Element type of a numbered line in a layout: the level for a mark,
    // -1 without one, -26 for a plain line that ends left of level 1.
    int paragraphLevel(int layout) const;

    // Structure tests shared by the readers.
    bool isBlank() const;          // indented text empty or only blanks
    bool isPartHeading() const;    // plain "PART n" / "PARTIE n", n = 1..3
    bool isCommandLine() const;    // plain line holding an editor command
    bool hasTextLeftOf(int column) const;  // non-blank in columns 1..column-1
    // First non-blank column at or after `column` in the indented text;
    // one past the text when there is none.
    int firstNonBlankFrom(int column) const;

    static bool isNoteKeyword(std::string_view text);  // starts with one
    static bool isCommandText(std::string_view text);
    static bool isPartText(std::string_view text);
    static std::string trimRight(std::string_view text);  // white space
    static std::string trimBlanks(std::string_view text);  // blanks only

private:
    std::int32_t textAccessed_ = 0;
    std::uint8_t format_ = 0;
    std::string text_;
    std::string indented_;
    std::uint8_t hasAttribute_ = 0;
    std::int32_t attributeAccessed_ = 0;
    std::uint8_t attributeCode_ = 0;
    std::string attributeText_;
    std::string indentedAttribute_;
};
