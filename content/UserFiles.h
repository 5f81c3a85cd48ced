#pragma once

#include <string>

// The user's files of the content model live in the app's Documents folder,
// named after content headers and the first preferred language.

// Documents/<name>.
std::string documentsFilePath(const std::string& name);
// The first of the user's preferred languages, for example "en".
std::string firstPreferredLanguage();
// A header or language as one file-name part: it comes from the content file
// or the environment, so it must never reach outside the folder ("/" and NUL
// become "_") nor make a name the file system refuses. A text longer than
// kMaxFileNamePart bytes keeps its start, cut between characters, and ends
// with a hash of the whole text, so long names stay apart.
std::string safeFileNamePart(const std::string& text);
// Three parts and their fixed text stay well below the 255-byte limit of a name.
inline constexpr size_t kMaxFileNamePart = 64;
