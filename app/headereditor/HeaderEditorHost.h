#pragma once
#include "common/SectionCode.h"

class CChildHeaderFrm;
class HeaderEventSink;

// The project window a header layout editor belongs to, as the editor sees
// it. The active one is the project view the header-layout command opens
// the editor for; a host that goes away stops being the active one, so no
// command or editor can reach it afterwards.
class HeaderEditorHost {
public:
    struct Placement {
        int x = 0, y = 0, width = 0, height = 0;
    };

    HeaderEditorHost() = default;
    HeaderEditorHost(const HeaderEditorHost&) = delete;
    HeaderEditorHost& operator=(const HeaderEditorHost&) = delete;
    // Closes the host's header window, if any, without asking.
    virtual ~HeaderEditorHost();

    virtual int projectSlot() const = 0;
    // The section the project window has current (kNoSection: none).
    virtual codenum currentCode() const = 0;
    // The project window's header binder; null while it has none.
    virtual HeaderEventSink* headerBinder() = 0;
    // The host's open header window, or null.
    CChildHeaderFrm* headerFrame() const { return frame_; }
    void setHeaderFrame(CChildHeaderFrm* frame) { frame_ = frame; }
    // The editor frame is gone: the host forgets it.
    virtual void headerFrameClosed() { frame_ = nullptr; }
    // Opens (or raises) the host's header window on its current section,
    // as the project window's own command does; false when it cannot.
    virtual bool showHeaderWindow() { return false; }

    // Where the host's header window last stood, when it was recorded.
    bool headerPlacement(Placement& out) const;
    void setHeaderPlacement(const Placement& placement);

    // The project view that is active, or null (the header-layout command
    // is then disabled and no editor opens).
    static HeaderEditorHost* active();
    static void setActive(HeaderEditorHost* host);

private:
    CChildHeaderFrm* frame_ = nullptr;
    Placement placement_;
    bool placed_ = false;
};
