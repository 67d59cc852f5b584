#pragma once
// Delivers the section editor's reports from the wx event loop: the link's
// descriptor is watched, and whatever waits is handed to the callbacks.

#include <functional>

#include <wx/evtloopsrc.h>

class wxEventLoopSource;

class WxEditorLinkWatch : public wxEventLoopSourceHandler {
public:
    // fd < 0: nothing is watched.
    WxEditorLinkWatch(int fd, std::function<void()> dispatch);
    ~WxEditorLinkWatch() override;
    WxEditorLinkWatch(const WxEditorLinkWatch&) = delete;
    WxEditorLinkWatch& operator=(const WxEditorLinkWatch&) = delete;

    bool watching() const { return source_ != nullptr; }

    void OnReadWaiting() override;
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    std::function<void()> dispatch_;
    wxEventLoopSource* source_ = nullptr;
};
