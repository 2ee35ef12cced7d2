#pragma once
// The one question the editor asks: what to do with unsaved edits before they would be
// thrown away (closing the window, loading another save). The window installs a real box;
// tests install an answer, so no test waits on a modal dialog.
#include <functional>
#include <string>

namespace dv {

enum class UnsavedChoice { Save, Discard, Cancel };

using UnsavedQuestion = std::function<UnsavedChoice(const std::string& text)>;

// Installs `ask` and returns the question it replaces.
UnsavedQuestion setUnsavedQuestion(UnsavedQuestion ask);
// Asks the installed question; with none installed, a modal box with Save, Discard and
// Cancel. `text` is in the narrow set.
UnsavedChoice askUnsaved(const std::string& text);

}  // namespace dv
