#pragma once

// Exit statuses of mvat.
namespace CliStatus
{
inline constexpr int Ok = 0;
inline constexpr int Failed = 1; // the instrument refused or failed
inline constexpr int Usage = 2;  // usage errors, unreadable files, no connection
} // namespace CliStatus
