// dvbench_window: the editor window, started in a game folder, reporting its first paint
// (first_paint.h); dvbench times it against dvbench_bare_window.
#include "app/editor_state.h"
#include "app/main_form.h"
#include "bench/first_paint.h"
#include "platform/error_box.h"

int main(int argc, char** argv)
{
    // Nothing may wait for a click.
    dv::setErrorBox([](const std::string&, const std::string&) {});
    dv::EditorState state;
    return dv::bench::showUntilFirstPaint(argc, argv, [&state] { return std::make_unique<dv::TMainForm>(state); });
}
