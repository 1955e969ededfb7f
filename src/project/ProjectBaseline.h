#pragma once

#include "model/Project.h"

#include <QByteArray>

namespace toko {

// The project as it was last opened, saved or started empty, to tell whether it holds changes
// its file does not. A change is anything that would make the saved file differ: the
// rows, their parameters, the settings, the conditions and the title. What the window merely
// shows (focus, computed texts, results) is no change, and undoing an edit by hand brings the
// project back to unchanged.
class ProjectBaseline {
public:
    // A new, empty project, or one just opened or saved.
    void reset(const Project &project);

    // Whether `project` differs from what was last opened, saved or started with.
    bool isModified(const Project &project) const;

private:
    QByteArray m_baseline; // the project as its file would hold it
};

} // namespace toko
