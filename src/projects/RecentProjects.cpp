/*
 * Keeps the fixed four-slot recent-projects list in order and formats its menu captions.
 */
#include "RecentProjects.h"

void UpdateRecentProjects(RecentProjectList &Recent, std::string_view FilePath)
{
    if (FilePath.empty())
        return;
    // i is not advanced after a removal, so adjacent copies are all taken out; each removal fills
    // the last slot with "-". For {"a","b","c","d"} and "c", removal gives {"a","b","d","-"}, and
    // the shift then gives {"c","a","b","d"}.
    for (size_t i = 0; i < Recent.size();) {
        if (Recent[i] == FilePath) {
            for (size_t j = i; j + 1 < Recent.size(); ++j)
                Recent[j] = Recent[j + 1];
            Recent.back() = "-";
        } else {
            ++i;
        }
    }
    for (size_t j = Recent.size() - 1; j > 0; --j)
        Recent[j] = Recent[j - 1];
    Recent[0] = FilePath;
}

std::string RecentMenuCaption(const RecentProjectList &Recent, int Index)
{
    // at() throws std::out_of_range for an Index outside 0..3.
    return std::to_string(Index + 1) + ": " + Recent.at(Index);
}
