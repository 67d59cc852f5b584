#pragma once
// Where status-bar texts go: the message pane (a text, or a string number of
// the language resources) and the three panes of the project frame.  The
// main frame installs the real one; the built-in sink drops everything.

#include <string_view>

class StatusSink {
public:
    virtual ~StatusSink();

    virtual void showText(std::string_view text);
    virtual void showString(int stringNumber);
    // pane 1, 2 or 3
    virtual void showPaneText(int pane, std::string_view text);

    static StatusSink& current();
    // Installs a sink (nullptr: the built-in one); returns the previous.
    static StatusSink* setCurrent(StatusSink* sink);
};
