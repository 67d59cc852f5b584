#pragma once
// The list commands that bracket lists, tables and forms for the external
// editor ("$LIST 1" ... "$LISTEND 1"), and the state the list outputs share
// for the life of the program: the nesting of the commands and the
// indentation of the enclosing ordered lists.

class OutputCallback;
class Tag;

class ListState {
public:
    static constexpr int kOrderedStep = 7;  // indentation added by each nested ordered list

    int nesting() const { return nesting_; }
    int orderedIndent() const { return orderedIndent_; }
    void reset() {
        nesting_ = 0;
        orderedIndent_ = 0;
    }

private:
    friend void writeListCommand(Tag* element, bool begin, int kind, OutputCallback& cb);
    friend class OrderedIndent;

    int nesting_ = 0;
    int orderedIndent_ = 0;
};

ListState& listState();

// The ordered-list indentation grown for one list while it lives, and given
// back however the list's output ends.
class OrderedIndent {
public:
    explicit OrderedIndent(bool grow);
    ~OrderedIndent();
    OrderedIndent(const OrderedIndent&) = delete;
    OrderedIndent& operator=(const OrderedIndent&) = delete;

    // The indentation before this list grew it.
    int base() const { return base_; }
    // Gives it back now (once).
    void release();

private:
    int base_ = 0;
    bool grown_ = false;
};

// Command kinds.
inline constexpr int kListCommand = 0;
inline constexpr int kTableCommand = 1;
inline constexpr int kFormCommand = 2;

// Writes the begin or end command of that kind as a paragraph of its own.
// An end without a begin still open writes nothing: the nesting never goes
// below 0.
void writeListCommand(Tag* element, bool begin, int kind, OutputCallback& cb);
