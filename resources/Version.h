// The program's name and version, as the captions, the About window and the desktop show them.
#pragma once

namespace veltrane {

inline constexpr char kProductName[] = "Veltrane";
// File and product version of the program.
inline constexpr char kVersion[] = "1.0.0.0";
// The version the window captions show ("Veltrane1.10", "Veltrane  1.10（构建 326）").
inline constexpr char kCaptionVersion[] = "1.10";
inline constexpr int kBuild = 326;
// The application id, which names the installed desktop file, the icons and the metainfo; for
// QGuiApplication::setDesktopFileName.
inline constexpr char kDesktopFileName[] = "org.veltrane.Veltrane";

} // namespace veltrane
