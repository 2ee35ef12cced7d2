#pragma once
// The global editing state: created before the window in the order of the members below,
// destroyed after it in reverse. The window reaches it through the reference it is given,
// so each test can build a fresh state.
#include "catalogues/itemdb.h"
#include "catalogues/itemmodiferdb.h"
#include "catalogues/trpdb.h"
#include "save/dvsavfile.h"
#include "save/save_writer.h"

#include <string>

namespace dv {

struct EditorState {
    std::string ModName;  // the chosen module's folder name
    std::string SavPath;  // the save of the last load attempt, as built
    std::string LanName;  // the chosen language's folder name
    itemdb items;
    itemmodiferdb modifiers;
    Dvsavfile save;
    trpdb troops;
    SaveWriter writer;  // backups and the changed-on-disk check for `save`
};

}  // namespace dv
