#pragma once
// The question asked when Save is refused because the file changed on disk since it was
// read: reload the file and make the edits again on its new bytes, overwrite it with the
// edits, or leave things as they are. The window installs a real box; tests install an
// answer, so no test waits on a modal dialog.
#include <functional>
#include <string>

namespace dv {

enum class ChangedChoice { ReloadAndReapply, Overwrite, Cancel };

using ChangedQuestion = std::function<ChangedChoice(const std::string& text)>;

// Installs `ask` and returns the question it replaces.
ChangedQuestion setChangedQuestion(ChangedQuestion ask);
// Asks the installed question; with none installed, a modal error box with the buttons
// "Reload and reapply my edits", "Overwrite" and "Cancel". `text` is in the narrow set.
ChangedChoice askChanged(const std::string& text);

}  // namespace dv
