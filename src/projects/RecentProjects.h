#pragma once
#include <array>
#include <string>
#include <string_view>

// The four most recent project files, most recent first; "-" marks an empty slot.
using RecentProjectList = std::array<std::string, 4>;

// Puts FilePath at the top: slots equal to it (exact comparison) are taken out
// first, the others move down and the fourth drops off. An empty path changes nothing.
void UpdateRecentProjects(RecentProjectList &Recent, std::string_view FilePath);

// The Recent Projects menu caption of slot Index (0..3): "1: " and the slot's text.
std::string RecentMenuCaption(const RecentProjectList &Recent, int Index);
