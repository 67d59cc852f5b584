// KVT-Edit Professional: the program.

#include <cstdio>
#include <cstdlib>

#include "app/shell/CKVT2000App.h"
#include "app/shell/ProjectDocumentSeam.h"
#include "workspace/projectwindow/CKVT2000PView.h"

namespace {

bool hasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // A variable set to an empty string counts as missing, so DISPLAY="" with no WAYLAND_DISPLAY
    // gives false.
    return (x11 && *x11) || (wayland && *wayland);
}

void sayNoDisplay() {
    std::fprintf(stderr,
                 "KVT-Edit Professional needs a display: none was found (DISPLAY is not set); "
                 "to run it without one, use: xvfb-run -a %s\n",
                 "kvt2000");
}

}  // namespace

int main(int argc, char** argv) {
    if (!hasDisplay()) {
        sayNoDisplay();
        return 2;
    }
    setProjectTemplateRegistrar(&registerWorkspaceTemplates);
    // Set before wxEntryStart, which would otherwise look for an application object of its own;
    // wxEntryCleanup deletes it.
    wxApp::SetInstance(new CKVT2000App);
    // This can still fail after hasDisplay, as a variable may name a display that cannot be
    // opened.
    if (!wxEntryStart(argc, argv)) {
        sayNoDisplay();
        return 2;
    }
    if (!wxTheApp->CallOnInit()) {
        // A failed start returns 1, apart from the 2 of a missing display.
        wxTheApp->OnExit();
        wxEntryCleanup();
        return 1;
    }
    const int result = wxTheApp->OnRun();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
