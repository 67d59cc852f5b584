#pragma once
// An action for the specification writer, output like options.  A section
// reference inside it (or just before it, in the same language run) gives
// the referenced section's title from the action's text.

#include <string>
#include <string_view>

#include "document/elements/Options.h"

class Action : public Options {
public:
    static constexpr std::size_t kMaxTitle = 140;

    Action(int tagNumber, Tag* parent);

    const char* className() const override { return "Action"; }

    // A title as the reference records keep it: in the ANSI character set,
    // at most 140 characters.
    static std::string referenceTitle(std::string_view oemText);

private:
    void captureTitle();
};
