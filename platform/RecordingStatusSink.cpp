/*
 * Puts all three kinds of output into one list, which keeps their order across panes; fields that
 * a call does not supply are zero or empty.
 */
#include "platform/RecordingStatusSink.h"

RecordingStatusSink::RecordingStatusSink() : previous_(StatusSink::setCurrent(this)) {}

RecordingStatusSink::~RecordingStatusSink() { StatusSink::setCurrent(previous_); }

void RecordingStatusSink::showText(std::string_view text) {
    entries.push_back(Entry{0, 0, std::string(text)});
}

void RecordingStatusSink::showString(int stringNumber) { entries.push_back(Entry{0, stringNumber, {}}); }

void RecordingStatusSink::showPaneText(int pane, std::string_view text) {
    entries.push_back(Entry{pane, 0, std::string(text)});
}
