#include "project/ProjectBaseline.h"

#include "project/ProjectCodec.h"

namespace toko {
namespace {

// The tag is the same for both sides of a comparison; any fixed value will do.
constexpr double AnyTag = 0.0;

} // namespace

void ProjectBaseline::reset(const Project &project)
{
    m_baseline = encodeProject(project, AnyTag);
}

bool ProjectBaseline::isModified(const Project &project) const
{
    // Comparing the file's bytes compares exactly what saving would keep, whatever is added to
    // the format later; a project of 30 rows encodes in microseconds.
    return encodeProject(project, AnyTag) != m_baseline;
}

} // namespace toko
