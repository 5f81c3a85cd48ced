/*
 * Builds three property lists in memory with libplist and writes each as XML into the bundle
 * folder: the text table, the application's names and the navigation rectangles. Each public
 * function fills a root node and hands it to writePlist, which writes and frees it. The string
 * that comes back is passed on to the caller: empty on success, else a message with the path. The
 * rectangles come from projecting the part tree under the poses of the four main views.
 */
#include "PlistFiles.h"

#include "ContentXml.h"
#include "PartTree.h"
#include "Pose.h"

#include <plist/plist.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

// The on-screen texts of the app, keyed by themselves: the English table.
// The layer marker " - L" is left out on purpose: without an entry the
// literal marker is used.
char const* const englishTexts[] = {
    "  Contact  ", "  Done  ", " (Left)", " (Right)", "%d of %d", "(Approx. +20 seconds)", "(Approx. +25 seconds)", "- not available",
    "Add Layer", "Add a Note", "Add pin", "All Systems", "Apply", "Are you sure you want\n to quit the quiz?", "Arm & Shoulder", "Attention",
    "Cancel", "Choose from available animations", "Choose the levels you want to merge", "Choose views to be loaded",
    "Connect to database failed\nPlease check WI-FI", "Continue", "Data is not available. Please\ncheck your internet connection.", "Delete Pin",
    "Do you really want to disregard changes?", "Done", "Drag and Drop", "Drag line to change view", "E-Mail", "Email:", "English", "Error",
    "Exit video", "Go on working", "Head & Neck", "Help Videos", "Help", "Hints", "How to close", "I like this app", "I/O Map", "Index",
    "Information", "Item cannot be played", "Lat.", "Lateral", "Latin", "Loaded", "Loading", "Map", "Media", "Mix Layers", "More",
    "Multichoice", "Muscle", "My Pins", "Nav", "Navigation", "New pin", "No", "OFF", "OK", "ON", "Ok", "Pass", "Pelvis & Legs", "Pelvis",
    "Pen", "Pin editing action", "Pin media", "Pins", "Please drag the bubble to appropriate pin:", "Please select more layers.",
    "Please wait - loading", "Please, setup your mail account first.", "Public Notes", "Quit and close", "Quit", "Quiz", "R. %@", "R. Lateral",
    "Remove Layer", "Revert Name", "Score: %d", "Score: 0", "Search the Index", "Share", "Spine", "Telephone:", "Time: 0:00", "Time:%2d:%02D",
    "Unable to send your message.", "Upper Leg", "Video", "View other apps", "Yes", "You do not appear to be connected to the internet",
    "Your highest score\nis: %d", "Your message has been successfully sent.",
    // The share sheet's word after a save.
    "Picture Saved", "Picture Not Saved", "The picture was saved as %@.", "The picture could not be saved in your pictures folder.",
    "The picture's caption could not be saved (%@), so the picture was not saved either.",
    "The picture could not be saved (%@).", "The picture could not be saved (%@), and its caption %@ could not be removed again (%@).",
    "The movie's file is missing.",
    // A save of the user's pins and notes that failed (a full disk).
    "Pins Not Saved", "Your pins and notes could not be saved (%@). They are kept while the app is open and are saved again with your next change.",
    // The always-prepared row of the "Choose views to be loaded" question.
    "Main views", "(always loaded)",
};

// The quizzes' texts not listed above: the set-up page, the panels, the
// results page and their alerts.
char const* const quizTexts[] = {
    "Choose the areas which\nyou wish to be tested on",
    "Choose the systems that you\nwish to be tested on. Individual\npins can be selected in Settings",
    "Please choose one or more\nsystems and areas", "Please go to Settings and select pins for this system.",
    "Please identify the pin\non the image:", "Quiz Set Up", "Quiz type", "Results",
    "Selected systems have not enough pins to start drag and drop quiz.", "Setup", "Sound effects", "Start",
    "There are not enough pins in app. Quiz can't be started.", "Timer (get bonus scores)",
};

// Keys whose English text differs from the key. The multiple-choice panel's
// title key carries a Cyrillic "es" (U+0441) as its fifth letter.
struct KeyedText {
    char const* key;
    char const* text;
};
KeyedText const quizKeyedTexts[] = {
    { "Multi\u0441hoice", "Multichoice" },
};

// Takes ownership of root: the node and everything below it are freed here, whether or not the
// write succeeds, so callers must not touch it afterwards.
std::string writePlist(std::filesystem::path const& path, plist_t root)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    // Taking an error code keeps a failure from throwing. If the folder is still missing, the
    // stream below fails to open and the final check reports it.
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream file(path, std::ios::binary);
    file.write(xml, length);
    std::free(xml);
    plist_free(root);
    return file ? "" : "cannot write " + path.string();
}

}

std::string writeStringsTable(std::string const& bundleFolder)
{
    plist_t table = plist_new_dict();
    for (char const* text : englishTexts)
        plist_dict_set_item(table, text, plist_new_string(text));
    // Setting a key that is already there replaces its text, so a later list would win over an
    // earlier one.
    for (char const* text : quizTexts)
        plist_dict_set_item(table, text, plist_new_string(text));
    for (auto const& [key, text] : quizKeyedTexts)
        plist_dict_set_item(table, key, plist_new_string(text));
    return writePlist(std::filesystem::path(bundleFolder) / "en.lproj" / "Localizable.strings", table);
}

std::string writeInfoDictionary(std::string const& bundleFolder)
{
    plist_t info = plist_new_dict();
    plist_dict_set_item(info, "CFBundleDisplayName", plist_new_string("Velmora"));
    plist_dict_set_item(info, "CFBundleName", plist_new_string("Velmora"));
    return writePlist(std::filesystem::path(bundleFolder) / "Info.plist", info);
}

// Gives an array of four dictionaries, from part header to rectangle text. The dictionaries carry
// no view name, so a reader can tell them apart only by position.
std::string writeFastNavigation(std::string const& bundleFolder, PartSpec const& root, PartTree const& tree)
{
    // The orientation figure is the root picture scaled to 207 x 272.
    double scale = 207.0 / Framing::contentWidth;
    plist_t views = plist_new_array();
    // This order is the order in the file and not that of the turntable, where Posterior is step
    // 18 and Medial step 27. Lateral, for example, is step 9 and so is seen at 90 degrees.
    for (auto name : { "Anterior", "Lateral", "Medial", "Posterior" }) {
        plist_t rectangles = plist_new_dict();
        for (auto const& placement : tree.placementsIn(root, poseAtStep(stepOfMainView(name)).camera)) {
            ContentRect r = placement.hitarea;
            // One scale serves both axes, so proportions are kept; a part as wide as the whole
            // content picture gets a width of 207.
            std::string text = "{{" + plainNumber(r.x * scale) + ", " + plainNumber(r.y * scale) + "}, {" + plainNumber(r.width * scale) + ", " + plainNumber(r.height * scale) + "}}";
            // The header is the key, so if two placements in a view share a header, the later
            // rectangle replaces the earlier.
            plist_dict_set_item(rectangles, placement.child->header.c_str(), plist_new_string(text.c_str()));
        }
        // The array owns the dictionary from here on, so freeing the root in writePlist frees it
        // too.
        plist_array_append_item(views, rectangles);
    }
    return writePlist(std::filesystem::path(bundleFolder) / "fastnavigation.plist", views);
}
