// Indexes into the global icon sets (resources/icons/manifest.txt) of the pictures the audio windows show.
#pragma once

namespace AudioIcons {

inline constexpr int IconDelete = 5;
inline constexpr int IconInfo = 61;
inline constexpr int IconOkHot = 69;
inline constexpr int IconAdd = 100;
inline constexpr int IconWarning = 116;
inline constexpr int IconActive = 126;
inline constexpr int IconInactive = 127;

} // namespace AudioIcons
