#pragma once

#include <string>
#include <string_view>
#include <vector>

// Path strings, handled like the phone's (a "/" between components, no
// trailing "/" kept, "~" for the app home).
std::string stringByAppendingPathComponent(std::string_view path, std::string_view component);
std::string stringByAppendingPathExtension(std::string_view path, std::string_view extension);
std::string stringByDeletingLastPathComponent(std::string_view path);
std::string stringByDeletingPathExtension(std::string_view path);
std::string lastPathComponent(std::string_view path);
// Without the dot; "" when the last component has none ("a.b/c" -> "").
std::string pathExtension(std::string_view path);
// "/a/b" -> {"/", "a", "b"}; "a/b/" -> {"a", "b", "/"} as on the phone.
std::vector<std::string> pathComponents(std::string_view path);
std::string stringByExpandingTildeInPath(std::string_view path);

// The app's private home: $VELMORA_HOME when set (read on every call), else
// "velmora" in the XDG data folder ($XDG_DATA_HOME, or ~/.local/share), as
// GLib gives it: GLib reads that folder once per process. The home and its
// Documents, Library/Caches and Library/Preferences folders are made when
// first asked for.
std::string NSHomeDirectory();
std::string NSTemporaryDirectory();

enum NSSearchPathDirectory {
    NSDocumentDirectory,
    NSLibraryDirectory,
    NSCachesDirectory,
    NSApplicationSupportDirectory,
};
enum NSSearchPathDomainMask {
    NSUserDomainMask = 1,
};
// One path for the user domain (the folder exists on return); a "~" instead
// of the home unless expandTilde.
std::vector<std::string> NSSearchPathForDirectoriesInDomains(NSSearchPathDirectory directory, NSSearchPathDomainMask domain, bool expandTilde);
// The folder of the user defaults (Library/Preferences in the home).
std::string preferencesDirectory();
