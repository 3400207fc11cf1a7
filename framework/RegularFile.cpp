#include "framework/RegularFile.h"

#include <sys/stat.h>

namespace olv
{
bool IsRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat info
    {
    };
    // stat follows links, without opening anything.
    return path.isNotEmpty() && ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
}
} // namespace olv
