#pragma once
// The section filter asked before a structured master is copied for
// editing: the choice byte (0 all, 1 private, 2 public), nothing on Cancel.
// Tests replace the prompt.

#include <functional>
#include <optional>

std::function<std::optional<int>()>& sectionFilterPrompt();
