#pragma once

// Texts of the maintenance procedures that several of them show.
namespace MaintenanceText
{
inline constexpr const char *RestoreUnfinished =
    "The restore did not finish, so the instrument's system files are incomplete.  Run "
    "\"Full System Restore (all files)\" again: the instrument's boot loader accepts the "
    "installed application image even when the flash holds none.";
} // namespace MaintenanceText
