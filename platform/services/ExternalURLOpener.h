#pragma once

#include <functional>
#include <string>
#include <vector>

// Opens an address outside the application - the desktop's browser, mail or
// phone program - through xdg-open, started directly with the address as its
// one argument (never through a shell, so no character of the address is
// ever read as a command). Only http, https, mailto and tel addresses go out;
// anything else (file:, javascript:, a bare path) is refused.
//
// Tests switch to recording: addresses that pass the allow-list are written
// down instead of opened.
class ExternalURLOpener {
public:
    // Installs the opener as the application's (UIApplication::openURL).
    static void install();
    static bool isAllowed(const std::string& url);
    // Answers whether the address was handed on.
    static bool open(const std::string& url);

    static void startRecording();
    static void stopRecording();
    static const std::vector<std::string>& recordedURLs();
    // The program run for each address ("xdg-open" by default, found on $PATH).
    static void setOpenerProgram(std::string program);
};
