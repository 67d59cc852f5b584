/*
 * Ties a file descriptor to the wxWidgets event loop and calls dispatch when it turns readable,
 * until the watch is destroyed.
 */
#include "app/editorlink/WxEditorLinkWatch.h"

#include <wx/evtloop.h>

WxEditorLinkWatch::WxEditorLinkWatch(int fd, std::function<void()> dispatch) : dispatch_(std::move(dispatch)) {
    // A negative descriptor, as pollDescriptor gives without a transport, is not registered.
    if (fd >= 0) source_ = wxEventLoopBase::AddSourceForFD(fd, this, wxEVENT_SOURCE_INPUT);
}

WxEditorLinkWatch::~WxEditorLinkWatch() { delete source_; }

void WxEditorLinkWatch::OnReadWaiting() {
    if (dispatch_) dispatch_();
}
